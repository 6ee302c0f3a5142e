// The process-wide deliverer of events and actions: one ordered list of registered clients
// (not owned, no duplicates), kept in the shared framework library so that the host and every
// plug-in use the same list. Delivery is synchronous and in registration order, the sender
// included; a handler may send further events, delivered whole before the outer delivery goes
// on. A client detached during a delivery is not reached afterwards and the others all are,
// whatever positions change; a client attached during a delivery receives it too. Exceptions
// from handlers are not caught: the remaining clients do not receive the event. Only static
// members; GUI thread only.
#pragma once

class ZRNAction;
class ZRNEvent;
class ZRNEventClient;

class ZRNEventServer {
 public:
  // Appends the client unless it is registered.
  static void attach(ZRNEventClient& client);
  // Nothing when the client is not registered.
  static void detach(ZRNEventClient& client);
  static bool isAttached(const ZRNEventClient& client);
  static int getNumClients();

  // The sender is left as it is.
  static void notifyEvent(ZRNEvent& event);
  static void notifyAction(ZRNAction& action);
  static void atEventBatchEnd();
};
