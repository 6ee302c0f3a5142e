/*
 * Carries out slice insertion and deletion as two mirrored steps, insert() and remove(), which
 * apply() and revert() choose by mode. sliceInStack records who owns the slice, and each step
 * updates it along with the stack. While the slice is out, modelOf remembers where its items
 * belong, and insert() uses that to put them back.
 */
#include "stack/framework/zrnsliceinsertiondeletionaction.h"

#include <algorithm>

#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnstack.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

ZRNSliceInsertionDeletionAction::ZRNSliceInsertionDeletionAction(StackSlice& slice)
    : ZRNSliceAction(slice) {
  // A slice at index 3 of 5 gives position 3, an unlisted one position 5. Without a stack the
  // slice counts as out, so the action owns it.
  if (const Stack* stack = slice.getStack()) {
    const int index = stack->findSlice(slice);
    sliceInStack = index >= 0;
    slicePosition = sliceInStack ? index : stack->getNumSlices();
  }
}

ZRNSliceInsertionDeletionAction::~ZRNSliceInsertionDeletionAction() {
  if (!sliceInStack) delete &getSlice();
}

void ZRNSliceInsertionDeletionAction::apply() {
  ZRNSliceAction::apply();
  insertionMode ? insert() : remove();
  // Sent after the edit, because handlers ask ownsSlice() for the outcome instead of working it
  // out from mode and direction.
  ZRNEventServer::notifyAction(*this);
}

void ZRNSliceInsertionDeletionAction::revert() {
  ZRNSliceAction::revert();
  insertionMode ? remove() : insert();
  ZRNEventServer::notifyAction(*this);
}

// Names the mode, so the text is the same whether the action is applied or reverted.
QString ZRNSliceInsertionDeletionAction::description(bool) const {
  return insertionMode ? QStringLiteral("Insert slice") : QStringLiteral("Delete slice");
}

void ZRNSliceInsertionDeletionAction::insert() {
  StackSlice& slice = getSlice();
  ZRNStack& stack = ZRNStack::observable(slice.getStack());
  if (stack.findSlice(slice) < 0) {
    // The stack may have shrunk since the position was stored: position 7 in a stack of 5 becomes
    // 5.
    stack.addSlice(&slice, std::clamp(slicePosition, 0, stack.getNumSlices()));
    sliceInStack = true;
    reattachItems(stack);
  }
  stack.updateReconstruction();
}

void ZRNSliceInsertionDeletionAction::remove() {
  StackSlice& slice = getSlice();
  ZRNStack& stack = ZRNStack::observable(slice.getStack());
  const int index = stack.findSlice(slice);
  if (index >= 0) {
    for (int i = 0; i < slice.getNumItems(); ++i) {
      ModelItem* item = slice.getItem(i);
      Model* model = item->getModel();
      // The name is copied now, because the model may no longer exist when the slice returns.
      modelOf[item] = {model, model ? model->getName() : std::string()};
      item->setModel(nullptr);
    }
    stack.removeSlice(index);
    slicePosition = index;
    // From here on the action must delete the slice unless it is inserted again.
    sliceInStack = false;
  }
  stack.updateReconstruction();
}

void ZRNSliceInsertionDeletionAction::reattachItems(const Stack& stack) {
  StackSlice& slice = getSlice();
  // The index advances only past kept items; the loop relies on a deleted item leaving the slice's
  // list, so the next one moves into its place.
  for (int i = 0; i < slice.getNumItems();) {
    ModelItem* item = slice.getItem(i);
    const auto taken = modelOf.find(item);
    Model* model = taken == modelOf.end() ? item->getModel() : taken->second.first;
    // Items that were not recorded, or had no model, are kept without a search.
    bool held = taken == modelOf.end() || !model;
    // A model made meanwhile may have the deleted one's address: the name tells them apart.
    for (int k = 0; k < stack.getNumModels() && !held; ++k)
      held = stack.getModel(k) == model && model->getName() == taken->second.second;
    // An item whose model was deleted while its slice was out goes as the model's items went.
    if (!held) {
      delete item;
      continue;
    }
    item->setModel(model);
    item->attachToModel();
    ++i;
  }
  // The records serve one removal only, and some keys may now point to deleted items.
  modelOf.clear();
}
