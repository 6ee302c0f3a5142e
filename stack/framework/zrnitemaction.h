// The base of the actions on one model item, which they point to without owning it.
#pragma once

#include "stack/framework/zrnaction.h"

class ModelItem;

class ZRNItemAction : public ZRNAction {
 public:
  explicit ZRNItemAction(ModelItem& item) : item(&item) {}
  ~ZRNItemAction() override;

  ModelItem& getModelItem() { return *item; }
  const ModelItem& getModelItem() const { return *item; }

 private:
  ModelItem* item;
};
