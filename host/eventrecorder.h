// A client that records every event and action it receives as one line of text, as the real
// host's views hear them; registered before any plug-in loads. Lines may also be written to a
// file as they come.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include "stack/framework/zrneventclient.h"
#include "stack/framework/zrnmodelitemconvertevent.h"
#include "stack/framework/zrnmodelpropertiesevent.h"
#include "stack/framework/zrnsliceitemselectionevent.h"
#include "stack/framework/zrnslicelockevent.h"

class EventRecorder : public ZRNEventClient {
 public:
  // Lines also go to the file when its name is not empty (replaced).
  explicit EventRecorder(const QString& logFile = QString());

  const QStringList& lines() const { return recorded; }
  // The number of lines that begin with the handler's name.
  int count(const QString& handler) const;

#define VELLORA_RECORD(handler, Event) \
  void handler(Event& event) override { record(#handler, event); }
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

  void processSliceAction(ZRNSliceAction& action) override;
  void processModelItemAction(ZRNItemAction& action) override;

 private:
  // "handler", then what the event concerns: "stack=", "slice=", "model=" or "item=" with the
  // model and the slice of the item.
  void record(const char* handler, ZRNEvent& event);
  void write(const QString& line);

  QStringList recorded;
  QFile log;
};
