/*
 * Replaces the default message that the FileError constructor has just set.
 */
#include "core/fileformaterror.h"

FileFormatError::FileFormatError() { setWhat("Undocumented file format error"); }
