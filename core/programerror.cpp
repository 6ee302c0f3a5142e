/*
 * Gives a new ProgramError a default message, which throwError() can replace.
 */
#include "core/programerror.h"

ProgramError::ProgramError() { setWhat("Undocumented program error"); }
