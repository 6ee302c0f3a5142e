/*
 * Gives a new UsageError a default message for throws without a text.
 */
#include "core/usageerror.h"

UsageError::UsageError() { setWhat("Undocumented usage error"); }
