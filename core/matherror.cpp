/*
 * Gives a newly built mathematical error a default message through setWhat.
 */
#include "core/matherror.h"

MathError::MathError() { setWhat("Undocumented mathematical error"); }
