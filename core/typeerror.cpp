/*
 * Gives a new TypeError a default message; throwNotAvailable() sets its own.
 */
#include "core/typeerror.h"

TypeError::TypeError() { setWhat("Undocumented type error"); }
