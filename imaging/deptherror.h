// An image depth (bits per pixel) that the operation cannot handle.
#pragma once

#include "core/exception.h"

class DepthError : public Exception {
 public:
  DepthError();
};
