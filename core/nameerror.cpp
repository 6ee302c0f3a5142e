/*
 * Gives a newly built name error a default message through setWhat.
 */
#include "core/nameerror.h"

NameError::NameError() { setWhat("Undocumented name error"); }
