/*
 * Replaces the message set by the ValueError base with RangeError's own.
 */
#include "core/rangeerror.h"

RangeError::RangeError() { setWhat("Undocumented range error"); }
