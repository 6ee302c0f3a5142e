// The base of the actions on one stack slice, which it points to without owning it.
#pragma once

#include "stack/framework/zrnaction.h"

class StackSlice;

class ZRNSliceAction : public ZRNAction {
 public:
  explicit ZRNSliceAction(StackSlice& slice) : slice(&slice) {}
  ~ZRNSliceAction() override;

  StackSlice& getSlice() const { return *slice; }

 private:
  StackSlice* slice;
};
