// An indexed image whose colormap does not fit the operation (another palette, none at all).
#pragma once

#include "core/exception.h"

class ColormapError : public Exception {
 public:
  ColormapError();
};
