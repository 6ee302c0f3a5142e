// An operation that is not available for an element type.
#pragma once

#include "core/exception.h"

class TypeError : public Exception {
 public:
  TypeError();
};
