/*
 * Gives a new ValueError a default message, which derived kinds may replace.
 */
#include "core/valueerror.h"

ValueError::ValueError() { setWhat("Undocumented value error"); }
