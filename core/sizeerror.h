// Sizes that do not fit together.
#pragma once

#include "core/exception.h"

class SizeError : public Exception {
 public:
  SizeError();
};
