/*
 * Gives each new DepthError its message text through setWhat.
 */
#include "imaging/deptherror.h"

DepthError::DepthError() { setWhat("Image depth error"); }
