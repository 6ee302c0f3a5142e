// The family of events about one stack slice, and its kinds that carry nothing more.
#pragma once

#include "stack/framework/zrnevent.h"
#include "stack/framework/zrntypedevent.h"

class StackSlice;

class ZRNSliceEvent : public ZRNEvent {
 public:
  explicit ZRNSliceEvent(StackSlice& slice) : slice(&slice) {}
  ~ZRNSliceEvent() override;

  void setSlice(StackSlice& value) { slice = &value; }
  StackSlice* getSlice() const { return slice; }

 private:
  StackSlice* slice;
};

using ZRNSliceAnnotationEvent = ZRNTypedEvent<ZRNSliceEvent, 8>;
using ZRNSliceNameEvent = ZRNTypedEvent<ZRNSliceEvent, 10>;
using ZRNSliceSpacingEvent = ZRNTypedEvent<ZRNSliceEvent, 11>;
using ZRNSliceImageCalibrationEvent = ZRNTypedEvent<ZRNSliceEvent, 12>;
