/*
 * Gives a newly built write error a default message through setWhat.
 */
#include "core/filewriteerror.h"

FileWriteError::FileWriteError() { setWhat("Undocumented file write error"); }
