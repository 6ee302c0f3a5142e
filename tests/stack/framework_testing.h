// Fixtures of the framework tests: the one application object of the test program, a client
// that records every handler it is called in, and an observable stack of small slices.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stack/framework/zrneventclient.h"
#include "stack/framework/zrnmodelitemconvertevent.h"
#include "stack/framework/zrnmodelpropertiesevent.h"
#include "stack/framework/zrnsliceitemselectionevent.h"
#include "stack/framework/zrnslicelockevent.h"
#include "stack/framework/zrnstack.h"
#include "tests/stack/stack_testing.h"

// Made once, offscreen, before the first widget or pixmap; never destroyed.
void ensureApplication();

// Records "handler" for each call, and runs the hook (when set) after recording.
class RecordingClient : public ZRNEventClient {
 public:
  std::vector<std::string> calls;
  std::function<void(const std::string&)> hook;
  // The sender of the last event received.
  ZRNEventClient* lastSender = nullptr;

#define VELLORA_RECORD(handler, Event) \
  void handler(Event& event) override { record(#handler, &event); }
  VELLORA_RECORD(stackOpenEvent, ZRNStackOpenEvent)
  VELLORA_RECORD(stackCloseEvent, ZRNStackCloseEvent)
  VELLORA_RECORD(stackFileNameEvent, ZRNStackFileNameEvent)
  VELLORA_RECORD(stackNameEvent, ZRNStackNameEvent)
  VELLORA_RECORD(stackModifyEvent, ZRNStackModifyEvent)
  VELLORA_RECORD(stackRegistrationEvent, ZRNStackRegistrationEvent)
  VELLORA_RECORD(stackSliceSpacingEvent, ZRNStackSliceSpacingEvent)
  VELLORA_RECORD(stackImageCalibrationEvent, ZRNStackImageCalibrationEvent)
  VELLORA_RECORD(sliceAnnotationEvent, ZRNSliceAnnotationEvent)
  VELLORA_RECORD(sliceLockEvent, ZRNSliceLockEvent)
  VELLORA_RECORD(sliceNameEvent, ZRNSliceNameEvent)
  VELLORA_RECORD(sliceSpacingEvent, ZRNSliceSpacingEvent)
  VELLORA_RECORD(sliceImageCalibrationEvent, ZRNSliceImageCalibrationEvent)
  VELLORA_RECORD(sliceItemSelectionEvent, ZRNSliceItemSelectionEvent)
  VELLORA_RECORD(modelCreateEvent, ZRNModelCreateEvent)
  VELLORA_RECORD(modelDeleteEvent, ZRNModelDeleteEvent)
  VELLORA_RECORD(modelPropertiesEvent, ZRNModelPropertiesEvent)
  VELLORA_RECORD(modelItemCreateEvent, ZRNModelItemCreateEvent)
  VELLORA_RECORD(modelItemDeleteEvent, ZRNModelItemDeleteEvent)
  VELLORA_RECORD(modelItemVertexEvent, ZRNModelItemVertexEvent)
  VELLORA_RECORD(modelItemAttributeEvent, ZRNModelItemAttributeEvent)
  VELLORA_RECORD(modelItemSelectEvent, ZRNModelItemSelectEvent)
  VELLORA_RECORD(modelItemConvertEvent, ZRNModelItemConvertEvent)
  VELLORA_RECORD(poseCreateEvent, ZRNPoseCreateEvent)
  VELLORA_RECORD(poseDeleteEvent, ZRNPoseDeleteEvent)
  VELLORA_RECORD(preferencesEvent, ZRNPreferencesEvent)
#undef VELLORA_RECORD

  // The action handlers keep their refinements.
  void processSliceAction(ZRNSliceAction& action) override;
  void processSliceInsertionDeletionAction(ZRNSliceInsertionDeletionAction&) override;
  void processModelItemAction(ZRNItemAction& action) override;
  void processModelItemTriangulationTagAction(ZRNItemTriangulationTagAction&) override;
  void atEventBatchEnd() override;

  int count(const std::string& handler) const;

 private:
  void record(const std::string& handler, ZRNEvent* event);
};

// An observable stack of three 8 by 6 grey slices "s0", "s1" and "s2", with a polygon model
// "Contour" holding one item on each slice.
class ObservableStack {
 public:
  ObservableStack();

  StackSlice* slice(int i) { return stack->getSlice(i); }
  ModelItem* item(int i) { return slice(i)->getItem(0); }

  TemporaryFolder folder;
  std::unique_ptr<ZRNStack> stack;
  Model* contour = nullptr;
};
