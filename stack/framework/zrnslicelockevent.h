// A slice was locked or unlocked (kind 9); carries the new lock state, off at construction.
#pragma once

#include "stack/framework/zrnsliceevent.h"

class ZRNSliceLockEvent : public ZRNTypedEvent<ZRNSliceEvent, 9> {
 public:
  explicit ZRNSliceLockEvent(StackSlice& slice);
  ~ZRNSliceLockEvent() override;

  void setLockOn(bool value) { lockOn = value; }
  bool isLockOn() const { return lockOn; }

 private:
  bool lockOn = false;
};
