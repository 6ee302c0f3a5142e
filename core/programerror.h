// A missing piece that an operation needs, such as an attribute that is not defined.
#pragma once

#include "core/exception.h"

class ProgramError : public Exception {
 public:
  ProgramError();
};
