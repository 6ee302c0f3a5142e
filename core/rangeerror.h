// An index or value outside its allowed range.
#pragma once

#include "core/valueerror.h"

class RangeError : public ValueError {
 public:
  RangeError();
};
