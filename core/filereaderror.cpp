/*
 * Gives a newly built read error a default message through setWhat.
 */
#include "core/filereaderror.h"

FileReadError::FileReadError() { setWhat("Undocumented file read error"); }
