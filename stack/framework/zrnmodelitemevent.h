// The family of events about one model item, and its kinds that carry nothing more. The
// triangulation tag kind (21) exists but reaches no handler.
#pragma once

#include "stack/framework/zrnevent.h"
#include "stack/framework/zrntypedevent.h"

class ModelItem;

class ZRNModelItemEvent : public ZRNEvent {
 public:
  // No item.
  ZRNModelItemEvent() = default;
  explicit ZRNModelItemEvent(ModelItem& item) : item(&item) {}
  ~ZRNModelItemEvent() override;

  void setItem(ModelItem& value) { item = &value; }
  // Null without an item.
  ModelItem* getItem() const { return item; }

 private:
  ModelItem* item = nullptr;
};

using ZRNModelItemCreateEvent = ZRNTypedEvent<ZRNModelItemEvent, 17>;
using ZRNModelItemDeleteEvent = ZRNTypedEvent<ZRNModelItemEvent, 18>;
using ZRNModelItemVertexEvent = ZRNTypedEvent<ZRNModelItemEvent, 19>;
using ZRNModelItemAttributeEvent = ZRNTypedEvent<ZRNModelItemEvent, 20>;
using ZRNModelItemTriangulationTagEvent = ZRNTypedEvent<ZRNModelItemEvent, 21>;
using ZRNModelItemSelectEvent = ZRNTypedEvent<ZRNModelItemEvent, 22>;
