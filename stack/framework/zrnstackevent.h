// The family of events about an observable stack as a whole, and its kinds.
#pragma once

#include "stack/framework/zrnevent.h"
#include "stack/framework/zrntypedevent.h"

class ZRNStack;

// Refers to the stack without owning it, so an event must not be used after its stack is
// destroyed.
class ZRNStackEvent : public ZRNEvent {
 public:
  explicit ZRNStackEvent(ZRNStack& stack) : stack(&stack) {}
  ~ZRNStackEvent() override;

  // Points the event at another stack; the stack itself is not changed.
  void setStack(ZRNStack& value) { stack = &value; }
  ZRNStack* getStack() const { return stack; }

 private:
  // Set from references alone, so handlers can compare or use it without a null test.
  ZRNStack* stack;
};

using ZRNStackOpenEvent = ZRNTypedEvent<ZRNStackEvent, 0>;
using ZRNStackCloseEvent = ZRNTypedEvent<ZRNStackEvent, 1>;
using ZRNStackNameEvent = ZRNTypedEvent<ZRNStackEvent, 2>;
using ZRNStackFileNameEvent = ZRNTypedEvent<ZRNStackEvent, 3>;
using ZRNStackModifyEvent = ZRNTypedEvent<ZRNStackEvent, 4>;
using ZRNStackRegistrationEvent = ZRNTypedEvent<ZRNStackEvent, 5>;
using ZRNStackSliceSpacingEvent = ZRNTypedEvent<ZRNStackEvent, 6>;
using ZRNStackImageCalibrationEvent = ZRNTypedEvent<ZRNStackEvent, 7>;
