// A name that matches nothing.
#pragma once

#include "core/exception.h"

class NameError : public Exception {
 public:
  NameError();
};
