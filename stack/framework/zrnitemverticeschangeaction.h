// Swaps an item's vertices with the action's: apply() and revert() alike install the stored
// vertices (all selected), keep the item's previous ones for the next call and announce a
// model item vertex event.
#pragma once

#include "geometry/vertices.h"
#include "stack/framework/zrnitemaction.h"

class ZRNItemVerticesChangeAction : public ZRNItemAction {
 public:
  // No vertices stored.
  explicit ZRNItemVerticesChangeAction(ModelItem& item);
  ~ZRNItemVerticesChangeAction() override;

  // A copy on a pool of its own, so later changes of the given set do not reach it.
  void setVertices(const Vertices<int>& set);

  void apply() override;
  void revert() override;

 private:
  void swap();

  Vertices<int> vertices;
};
