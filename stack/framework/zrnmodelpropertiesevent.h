// A model's properties changed (kind 16); carries copies of its model and item properties from
// before the change, default-constructed at first.
#pragma once

#include "stack/framework/zrnmodelevent.h"
#include "stack/modelitemproperties.h"
#include "stack/modelproperties.h"

class ZRNModelPropertiesEvent : public ZRNTypedEvent<ZRNModelEvent, 16> {
 public:
  ZRNModelPropertiesEvent();
  explicit ZRNModelPropertiesEvent(Model& model);
  ~ZRNModelPropertiesEvent() override;

  void setOldProperties(const ModelProperties& value) { oldProperties = value; }
  const ModelProperties& getOldProperties() const { return oldProperties; }
  void setOldItemProperties(const ModelItemProperties& value) { oldItemProperties = value; }
  const ModelItemProperties& getOldItemProperties() const { return oldItemProperties; }

 private:
  ModelProperties oldProperties;
  ModelItemProperties oldItemProperties;
};
