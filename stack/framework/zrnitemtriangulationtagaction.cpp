/*
 * Switches the item between the tag recorded at construction and the new one, and sends the action
 * itself as the message, so handlers can read the tag from it.
 */
#include "stack/framework/zrnitemtriangulationtagaction.h"

#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnstack.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

ZRNItemTriangulationTagAction::ZRNItemTriangulationTagAction(ModelItem& item)
    : ZRNItemAction(item), oldTag(item.getTriangulationTag()), newTag(oldTag) {}

ZRNItemTriangulationTagAction::~ZRNItemTriangulationTagAction() = default;

void ZRNItemTriangulationTagAction::apply() {
  ModelItem& item = getModelItem();
  item.setTriangulationTag(newTag);
  ZRNEventServer::notifyAction(*this);
  StackSlice* slice = item.getSlice();
  // Marked after the announcement, so handlers run before the stack counts as modified.
  ZRNStack::observable(slice ? slice->getStack() : nullptr).setModified(true);
}

void ZRNItemTriangulationTagAction::revert() {
  getModelItem().setTriangulationTag(oldTag);
  ZRNEventServer::notifyAction(*this);
}
