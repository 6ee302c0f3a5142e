// The selection of a slice's items changed (kind 13); carries a copy of the slice's selection
// summary, default-constructed at first.
#pragma once

#include "stack/framework/zrnsliceevent.h"
#include "stack/stacksliceselectioninfo.h"

class ZRNSliceItemSelectionEvent : public ZRNTypedEvent<ZRNSliceEvent, 13> {
 public:
  explicit ZRNSliceItemSelectionEvent(StackSlice& slice);
  ~ZRNSliceItemSelectionEvent() override;

  void setSelectionInfo(const StackSliceSelectionInfo& info) { selectionInfo = info; }
  const StackSliceSelectionInfo& getSelectionInfo() const { return selectionInfo; }

 private:
  StackSliceSelectionInfo selectionInfo;
};
