/*
 * Routes what the server delivers to the virtual handlers of one client. An event goes out through
 * notifyEvent, which stamps the sender, and comes back from the server to each client's
 * processEvent, where its kind number picks the handler. Actions take a parallel path through
 * processAction, but are sorted by their class instead of a number. The flag for event sequences
 * is shared by all clients, and closing a sequence is announced through the server.
 */
#include "stack/framework/zrneventclient.h"

#include "core/throwerror.h"
#include "core/usageerror.h"
#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnitemaction.h"
#include "stack/framework/zrnitemtriangulationtagaction.h"
#include "stack/framework/zrnmodelitemconvertevent.h"
#include "stack/framework/zrnmodelpropertiesevent.h"
#include "stack/framework/zrnsliceaction.h"
#include "stack/framework/zrnsliceinsertiondeletionaction.h"
#include "stack/framework/zrnsliceitemselectionevent.h"
#include "stack/framework/zrnslicelockevent.h"

bool ZRNEventClient::eventBatchOpen = false;

namespace {

// Calls the handler with the event converted to the handler's class.
template <class Event>
void dispatch(ZRNEventClient& client, void (ZRNEventClient::*handler)(Event&), ZRNEvent& event) {
  (client.*handler)(dynamic_cast<Event&>(event));
}

}  // namespace

// An event delivered during construction runs the overrides of the class level built so far, not
// those of the final class.
ZRNEventClient::ZRNEventClient() { ZRNEventServer::attach(*this); }

// The derived parts are gone by now, so an event arriving before this line runs the empty handlers
// of the base.
ZRNEventClient::~ZRNEventClient() { ZRNEventServer::detach(*this); }

// Other slice actions end here without effect. An override that does not call this one also cuts
// off processSliceInsertionDeletionAction.
void ZRNEventClient::processSliceAction(ZRNSliceAction& action) {
  if (auto* slice = dynamic_cast<ZRNSliceInsertionDeletionAction*>(&action))
    processSliceInsertionDeletionAction(*slice);
}

void ZRNEventClient::processModelItemAction(ZRNItemAction& action) {
  if (auto* tag = dynamic_cast<ZRNItemTriangulationTagAction*>(&action))
    processModelItemTriangulationTagAction(*tag);
}

// Replaces any sender set before, so passing on a received event through here makes this client
// its sender.
void ZRNEventClient::notifyEvent(ZRNEvent& event) {
  event.setSender(*this);
  ZRNEventServer::notifyEvent(event);
}

void ZRNEventClient::notifyAction(ZRNAction& action) { ZRNEventServer::notifyAction(action); }

void ZRNEventClient::processEvent(ZRNEvent& event) {
  using C = ZRNEventClient;
  // The numbers must match what type() returns in the event classes. They do not follow the
  // declaration order of the handlers: stackNameEvent is 2 and stackFileNameEvent 3, though
  // declared the other way round. The member pointers name the base's handlers, but the call is
  // virtual and reaches the override.
  switch (event.type()) {
    case 0: return dispatch(*this, &C::stackOpenEvent, event);
    case 1: return dispatch(*this, &C::stackCloseEvent, event);
    case 2: return dispatch(*this, &C::stackNameEvent, event);
    case 3: return dispatch(*this, &C::stackFileNameEvent, event);
    case 4: return dispatch(*this, &C::stackModifyEvent, event);
    case 5: return dispatch(*this, &C::stackRegistrationEvent, event);
    case 6: return dispatch(*this, &C::stackSliceSpacingEvent, event);
    case 7: return dispatch(*this, &C::stackImageCalibrationEvent, event);
    case 8: return dispatch(*this, &C::sliceAnnotationEvent, event);
    case 9: return dispatch(*this, &C::sliceLockEvent, event);
    case 10: return dispatch(*this, &C::sliceNameEvent, event);
    case 11: return dispatch(*this, &C::sliceSpacingEvent, event);
    case 12: return dispatch(*this, &C::sliceImageCalibrationEvent, event);
    case 13: return dispatch(*this, &C::sliceItemSelectionEvent, event);
    case 14: return dispatch(*this, &C::modelCreateEvent, event);
    case 15: return dispatch(*this, &C::modelDeleteEvent, event);
    case 16: return dispatch(*this, &C::modelPropertiesEvent, event);
    case 17: return dispatch(*this, &C::modelItemCreateEvent, event);
    case 18: return dispatch(*this, &C::modelItemDeleteEvent, event);
    case 19: return dispatch(*this, &C::modelItemVertexEvent, event);
    case 20: return dispatch(*this, &C::modelItemAttributeEvent, event);
    case 22: return dispatch(*this, &C::modelItemSelectEvent, event);
    case 23: return dispatch(*this, &C::modelItemConvertEvent, event);
    case 24: return dispatch(*this, &C::poseCreateEvent, event);
    case 25: return dispatch(*this, &C::poseDeleteEvent, event);
    case 26: return dispatch(*this, &C::preferencesEvent, event);
    default: return;
  }
}

void ZRNEventClient::processAction(ZRNAction& action) {
  // Two separate tests rather than a choice: an action is offered to both branches, and one that
  // is neither a slice nor an item action reaches no handler.
  if (auto* slice = dynamic_cast<ZRNSliceAction*>(&action)) processSliceAction(*slice);
  if (auto* item = dynamic_cast<ZRNItemAction*>(&action)) processModelItemAction(*item);
}

bool ZRNEventClient::eventBatchEnabled() { return eventBatchOpen; }

void ZRNEventClient::enableEventBatch(bool enable) {
  // Sequences do not nest: a request for the state already in force throws and leaves the flag as
  // it was.
  if (enable == eventBatchOpen)
    throwError<UsageError>("void ZRNEventClient::enableEventBatch(const bool)",
                           enable ? "An event sequence is already open"
                                  : "There is no event sequence to end");
  // The flag changes before the announcement, so a client's atEventBatchEnd finds the sequence
  // closed and can open a new one.
  eventBatchOpen = enable;
  if (!enable) ZRNEventServer::atEventBatchEnd();
}
