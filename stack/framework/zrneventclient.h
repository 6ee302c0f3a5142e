// The base of every receiver of the framework's events and actions: one virtual handler per
// event kind (doing nothing by default), four action handlers and the end-of-sequence handler.
// A client is registered with the process-wide ZRNEventServer from the end of this base's
// constructor to the start of its destructor, so it may be reached while its derived parts are
// still being built. The event-sequence flag is process-wide too.
#pragma once

#include "stack/framework/zrnevent.h"
#include "stack/framework/zrnmodelevent.h"
#include "stack/framework/zrnmodelitemevent.h"
#include "stack/framework/zrnposeevent.h"
#include "stack/framework/zrnsliceevent.h"
#include "stack/framework/zrnstackevent.h"

class ZRNAction;
class ZRNItemAction;
class ZRNItemTriangulationTagAction;
class ZRNModelItemConvertEvent;
class ZRNModelPropertiesEvent;
class ZRNSliceAction;
class ZRNSliceInsertionDeletionAction;
class ZRNSliceItemSelectionEvent;
class ZRNSliceLockEvent;

class ZRNEventClient {
 public:
  ZRNEventClient();
  ZRNEventClient(const ZRNEventClient&) = delete;
  ZRNEventClient& operator=(const ZRNEventClient&) = delete;
  virtual ~ZRNEventClient();

  // The handlers, in the order shared with the host.
  virtual void stackOpenEvent(ZRNStackOpenEvent&) {}
  virtual void stackCloseEvent(ZRNStackCloseEvent&) {}
  virtual void stackFileNameEvent(ZRNStackFileNameEvent&) {}
  virtual void stackNameEvent(ZRNStackNameEvent&) {}
  virtual void stackModifyEvent(ZRNStackModifyEvent&) {}
  virtual void stackRegistrationEvent(ZRNStackRegistrationEvent&) {}
  virtual void stackSliceSpacingEvent(ZRNStackSliceSpacingEvent&) {}
  virtual void stackImageCalibrationEvent(ZRNStackImageCalibrationEvent&) {}
  virtual void sliceAnnotationEvent(ZRNSliceAnnotationEvent&) {}
  // Passes a slice insertion or deletion on to processSliceInsertionDeletionAction.
  virtual void processSliceAction(ZRNSliceAction& action);
  virtual void processSliceInsertionDeletionAction(ZRNSliceInsertionDeletionAction&) {}
  virtual void sliceLockEvent(ZRNSliceLockEvent&) {}
  virtual void sliceNameEvent(ZRNSliceNameEvent&) {}
  virtual void sliceSpacingEvent(ZRNSliceSpacingEvent&) {}
  virtual void sliceImageCalibrationEvent(ZRNSliceImageCalibrationEvent&) {}
  virtual void sliceItemSelectionEvent(ZRNSliceItemSelectionEvent&) {}
  virtual void modelCreateEvent(ZRNModelCreateEvent&) {}
  virtual void modelDeleteEvent(ZRNModelDeleteEvent&) {}
  virtual void modelPropertiesEvent(ZRNModelPropertiesEvent&) {}
  virtual void modelItemCreateEvent(ZRNModelItemCreateEvent&) {}
  virtual void modelItemDeleteEvent(ZRNModelItemDeleteEvent&) {}
  virtual void modelItemVertexEvent(ZRNModelItemVertexEvent&) {}
  virtual void modelItemAttributeEvent(ZRNModelItemAttributeEvent&) {}
  virtual void modelItemSelectEvent(ZRNModelItemSelectEvent&) {}
  virtual void modelItemConvertEvent(ZRNModelItemConvertEvent&) {}
  // Passes a triangulation tag action on to processModelItemTriangulationTagAction.
  virtual void processModelItemAction(ZRNItemAction& action);
  virtual void processModelItemTriangulationTagAction(ZRNItemTriangulationTagAction&) {}
  virtual void poseCreateEvent(ZRNPoseCreateEvent&) {}
  virtual void poseDeleteEvent(ZRNPoseDeleteEvent&) {}
  virtual void preferencesEvent(ZRNPreferencesEvent&) {}
  virtual void atEventBatchEnd() {}

  // Sends a change of this client's own: the event's sender becomes this client, which
  // receives the event too.
  void notifyEvent(ZRNEvent& event);
  // Sends an action; actions carry no sender.
  void notifyAction(ZRNAction& action);

  // The server's calls: the handler of the event's kind (none for kind 21 or an unknown kind;
  // std::bad_cast when the event's class is not that of its kind), respectively the slice and
  // the item action handlers that the action's class reaches.
  void processEvent(ZRNEvent& event);
  void processAction(ZRNAction& action);

  // Whether an event sequence is open. Opening one that is open, or ending one that is not,
  // throws UsageError; ending one calls every client's atEventBatchEnd once.
  static bool eventBatchEnabled();
  static void enableEventBatch(bool enable);

 private:
  static bool eventBatchOpen;
};
