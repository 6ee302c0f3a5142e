// Moves an item to another model: apply() puts it into the target model's list, revert() back
// into the model it had at construction, with the properties it had then. Each announces a
// model item conversion event with both models; without a target nothing changes.
#pragma once

#include "stack/framework/zrnitemaction.h"
#include "stack/modelitemproperties.h"

class Model;

class ZRNItemConversionAction : public ZRNItemAction {
 public:
  // Records the item's model and a copy of its properties.
  explicit ZRNItemConversionAction(ModelItem& item);
  ~ZRNItemConversionAction() override;

  // The target model.
  void setModel(Model& model) { targetModel = &model; }

  void apply() override;
  void revert() override;

 private:
  // Takes the item out of its model's list and puts it into the model's (none for null).
  void relink(Model* model);
  void announce(Model* from, Model* to);

  Model* sourceModel;
  ModelItemProperties sourceProperties;
  Model* targetModel = nullptr;
};
