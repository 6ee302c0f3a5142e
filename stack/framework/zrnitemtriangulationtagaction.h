// Sets an item's triangulation tag. apply() installs the new tag, announces the action and
// marks the observable stack of the item's slice modified; revert() puts the old tag back and
// announces the action. Neither touches the reverted flag. The item's slice must belong to a
// ZRNStack (std::bad_cast otherwise).
#pragma once

#include "stack/curvestacktriangulationcontourtag.h"
#include "stack/framework/zrnitemaction.h"

class ZRNItemTriangulationTagAction : public ZRNItemAction {
 public:
  // The item's tag becomes the old tag, and the new tag until it is set.
  explicit ZRNItemTriangulationTagAction(ModelItem& item);
  ~ZRNItemTriangulationTagAction() override;

  void setTriangulationTag(CurveStackTriangulationContourTag tag) { newTag = tag; }
  CurveStackTriangulationContourTag getTriangulationTag() const { return newTag; }

  void apply() override;
  void revert() override;

 private:
  CurveStackTriangulationContourTag oldTag;
  CurveStackTriangulationContourTag newTag;
};
