// An event client that hands every event, with the name of its handler ("stackOpenEvent"), to
// one function: the base of clients that treat all events alike, such as recorders. The action
// handlers and the end-of-sequence handler stay as the base client has them.
#pragma once

#include "stack/framework/zrneventclient.h"
#include "stack/framework/zrnmodelitemconvertevent.h"
#include "stack/framework/zrnmodelpropertiesevent.h"
#include "stack/framework/zrnsliceitemselectionevent.h"
#include "stack/framework/zrnslicelockevent.h"

class ForwardingEventClient : public ZRNEventClient {
 public:
#define VELLORA_FORWARD(handler, Event) \
  void handler(Event& event) override { eventReceived(#handler, event); }
  VELLORA_FORWARD(stackOpenEvent, ZRNStackOpenEvent)
  VELLORA_FORWARD(stackCloseEvent, ZRNStackCloseEvent)
  VELLORA_FORWARD(stackFileNameEvent, ZRNStackFileNameEvent)
  VELLORA_FORWARD(stackNameEvent, ZRNStackNameEvent)
  VELLORA_FORWARD(stackModifyEvent, ZRNStackModifyEvent)
  VELLORA_FORWARD(stackRegistrationEvent, ZRNStackRegistrationEvent)
  VELLORA_FORWARD(stackSliceSpacingEvent, ZRNStackSliceSpacingEvent)
  VELLORA_FORWARD(stackImageCalibrationEvent, ZRNStackImageCalibrationEvent)
  VELLORA_FORWARD(sliceAnnotationEvent, ZRNSliceAnnotationEvent)
  VELLORA_FORWARD(sliceLockEvent, ZRNSliceLockEvent)
  VELLORA_FORWARD(sliceNameEvent, ZRNSliceNameEvent)
  VELLORA_FORWARD(sliceSpacingEvent, ZRNSliceSpacingEvent)
  VELLORA_FORWARD(sliceImageCalibrationEvent, ZRNSliceImageCalibrationEvent)
  VELLORA_FORWARD(sliceItemSelectionEvent, ZRNSliceItemSelectionEvent)
  VELLORA_FORWARD(modelCreateEvent, ZRNModelCreateEvent)
  VELLORA_FORWARD(modelDeleteEvent, ZRNModelDeleteEvent)
  VELLORA_FORWARD(modelPropertiesEvent, ZRNModelPropertiesEvent)
  VELLORA_FORWARD(modelItemCreateEvent, ZRNModelItemCreateEvent)
  VELLORA_FORWARD(modelItemDeleteEvent, ZRNModelItemDeleteEvent)
  VELLORA_FORWARD(modelItemVertexEvent, ZRNModelItemVertexEvent)
  VELLORA_FORWARD(modelItemAttributeEvent, ZRNModelItemAttributeEvent)
  VELLORA_FORWARD(modelItemSelectEvent, ZRNModelItemSelectEvent)
  VELLORA_FORWARD(modelItemConvertEvent, ZRNModelItemConvertEvent)
  VELLORA_FORWARD(poseCreateEvent, ZRNPoseCreateEvent)
  VELLORA_FORWARD(poseDeleteEvent, ZRNPoseDeleteEvent)
  VELLORA_FORWARD(preferencesEvent, ZRNPreferencesEvent)
#undef VELLORA_FORWARD

 protected:
  // Nothing by default, so that an event reaching a client still being built is dropped.
  virtual void eventReceived(const char* /*handler*/, ZRNEvent& /*event*/) {}
};
