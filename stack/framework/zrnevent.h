// The root of the framework's change events: the kind of change, and the client that sent it.
// Events are plain values made by their sender and delivered at once, never kept; they point to
// the objects they concern without owning them.
#pragma once

#include "stack/framework/zrntypedevent.h"

class ZRNEventClient;

class ZRNEvent {
 public:
  // No sender.
  ZRNEvent() = default;
  virtual ~ZRNEvent();

  // The kind, 0 to 26 (see ZRNEventClient for the handler of each).
  virtual int type() const = 0;

  void setSender(ZRNEventClient& client) { sender = &client; }
  // Null when the event was sent by code that is no client.
  ZRNEventClient* getSender() const { return sender; }

 private:
  ZRNEventClient* sender = nullptr;
};

// The preferences changed; it concerns no object.
using ZRNPreferencesEvent = ZRNTypedEvent<ZRNEvent, 26>;
