// An item moved from one model to another (kind 23); carries the two models, not owned, null
// at construction.
#pragma once

#include "stack/framework/zrnmodelitemevent.h"

class Model;

class ZRNModelItemConvertEvent : public ZRNTypedEvent<ZRNModelItemEvent, 23> {
 public:
  ZRNModelItemConvertEvent();
  explicit ZRNModelItemConvertEvent(ModelItem& item);
  ~ZRNModelItemConvertEvent() override;

  void setSourceModel(Model& model) { sourceModel = &model; }
  Model* getSourceModel() const { return sourceModel; }
  void setDestinationModel(Model& model) { destinationModel = &model; }
  Model* getDestinationModel() const { return destinationModel; }

 private:
  Model* sourceModel = nullptr;
  Model* destinationModel = nullptr;
};
