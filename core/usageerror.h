// A call that the object's state does not allow.
#pragma once

#include "core/exception.h"

class UsageError : public Exception {
 public:
  UsageError();
};
