/*
 * Gives a new SizeError a default message until setWhat() replaces it.
 */
#include "core/sizeerror.h"

SizeError::SizeError() { setWhat("Undocumented size error"); }
