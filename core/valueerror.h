// A bad argument value.
#pragma once

#include "core/exception.h"

class ValueError : public Exception {
 public:
  ValueError();
};
