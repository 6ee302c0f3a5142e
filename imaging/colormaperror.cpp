/*
 * Gives each new ColormapError its message text through setWhat.
 */
#include "imaging/colormaperror.h"

ColormapError::ColormapError() { setWhat("Colormap error"); }
