// A numerical failure, such as a singular matrix.
#pragma once

#include "core/exception.h"

class MathError : public Exception {
 public:
  MathError();
};
