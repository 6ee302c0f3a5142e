// The run that the three hierarchy processes share: the blade integrity check of every slice
// first; when a slice fails, one message box lists every failing slice and no landmark model
// changes; otherwise the landmark models are rebuilt for a hierarchy (every sinus and tip
// primary again) and each slice is ranked in turn, the progress bar advanced before it. Either
// way the run ends with its completion box and resets the bar when the box is closed.
//
// Items are emptied and refilled directly in the stack, without events. An item that a run
// makes or empties and that ends out of its slice's list (it received no vertex) is deleted.
#pragma once

#include <string>
#include <vector>

#include "plugin/modelsmanager.h"

class HierarchyProcess : public ModelsManager {
 public:
  ~HierarchyProcess() override;

  void run();
  // Ranks the teeth of slice i; nothing here.
  virtual void process(int i);

 protected:
  // The text of the box that ends every run.
  explicit HierarchyProcess(std::string completion);

  // Called once the models are rebuilt, before the first slice.
  virtual void prepareModels() {}

  // A new item of the model on slice i, in neither list until it receives a vertex.
  ModelItem* newItem(Model* model, int i);
  // Takes the item out of its model's and slice's lists and removes its vertices.
  void empty(ModelItem& item);
  // Appends the point, truncated toward zero, with the item out of its lists meanwhile; the
  // item ends last in both lists.
  static void append(ModelItem& item, const Vector<float>& point);
  // Deletes the items made or emptied so far that are in no slice's list.
  void releaseDetachedItems();

 private:
  std::string completion;
  std::vector<ModelItem*> touched;
};
