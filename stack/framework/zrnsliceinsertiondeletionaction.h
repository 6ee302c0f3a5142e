// Inserts a slice into its observable stack or takes it out. In insertion mode apply() inserts
// and revert() removes; in deletion mode the reverse. The action is in effect from its
// construction: the caller has already made the edit it records. Inserting puts the slice at
// the stored position and its items back into their models' lists; removing takes the items
// out of their models' lists, so that they name no model while out, and the slice out of the
// stack, undeleted. An item whose model the stack deleted meanwhile is deleted on insertion.
// Each recomputes the stack's reconstruction and announces the action. The action owns its slice exactly while
// the slice is out of the stack, and deletes it then when destroyed; inserting a slice that is
// in the stack, or removing one that is not, changes nothing. The slice's stack must be a
// ZRNStack (std::bad_cast otherwise) and must outlive the action.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "stack/framework/zrnsliceaction.h"

class Model;
class ModelItem;
class Stack;

class ZRNSliceInsertionDeletionAction : public ZRNSliceAction {
 public:
  // Insertion mode; the position is the slice's index in its stack, or the end of the stack
  // when it is not listed.
  explicit ZRNSliceInsertionDeletionAction(StackSlice& slice);
  // Deletes the slice when it is out of the stack.
  ~ZRNSliceInsertionDeletionAction() override;

  void setInsertionMode() { insertionMode = true; }
  void setDeletionMode() { insertionMode = false; }
  bool isInsertionMode() const { return insertionMode; }
  // Where an insertion puts the slice (kept within the stack); a removal records the index
  // the slice had.
  void setSlicePosition(int position) { slicePosition = position; }
  int getSlicePosition() const { return slicePosition; }
  // Whether the slice is out of the stack, and so the action's.
  bool ownsSlice() const { return !sliceInStack; }

  void apply() override;
  void revert() override;
  // "Insert slice" or "Delete slice".
  QString description(bool detailed) const override;

 private:
  void insert();
  void remove();
  // Puts the slice's items back into their models' lists; an item whose model the stack no
  // longer holds is deleted.
  void reattachItems(const Stack& stack);

  bool insertionMode = true;
  int slicePosition = 0;
  bool sliceInStack = false;
  // The model of each item, and its name, while the slice is out: the items then name none, so
  // that a model deleted meanwhile is never reached through them.
  std::map<ModelItem*, std::pair<Model*, std::string>> modelOf;
};
