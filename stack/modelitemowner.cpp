/*
 * Keeps an ordered list of raw item pointers and answers questions about it, such as which items
 * are selected or stand in another list too. Slice positions are not stored here: isSorted and
 * sort read them afresh through slicePositions, so a slice that moves can leave the list out of
 * order until sort is called.
 */
#include "stack/modelitemowner.h"

#include <algorithm>
#include <utility>

#include "stack/modelitem.h"
#include "stack/stackslice.h"

ModelItemOwner::~ModelItemOwner() { deleteItems(); }

void ModelItemOwner::deleteItems() {
  // The front is read anew on each pass because a delete shortens the list, which would upset an
  // iterator or index kept across it.
  while (!items.empty()) {
    ModelItem* item = items.front();
    delete item;
    // An item that does not name this owner cannot have left the list by itself.
    if (!items.empty() && items.front() == item) items.erase(items.begin());
  }
}

void ModelItemOwner::addItem(ModelItem* item) {
  if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
}

void ModelItemOwner::removeItem(const ModelItem* item) {
  items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

ModelItem* ModelItemOwner::getSelectedItem() const {
  for (ModelItem* item : items)
    if (!item->getSelection().isEmpty()) return item;
  return nullptr;
}

std::vector<ModelItem*> ModelItemOwner::getSelectedItems() const {
  std::vector<ModelItem*> selected;
  for (ModelItem* item : items)
    if (!item->getSelection().isEmpty()) selected.push_back(item);
  return selected;
}

ModelItem* ModelItemOwner::buddyItem(const ModelItem& item) const {
  for (ModelItem* other : items)
    if (other != &item && other->getModel() == item.getModel() &&
        other->getProperties() == item.getProperties())
      return other;
  return nullptr;
}

std::vector<float> ModelItemOwner::slicePositions() const {
  std::vector<float> positions;
  positions.reserve(items.size());
  for (const ModelItem* item : items) {
    const StackSlice* slice = item->getSlice();
    // An item without a slice counts as position 0, so it sorts after negative positions and
    // before positive ones.
    positions.push_back(slice ? slice->getAbsolutePosition() : 0.0f);
  }
  return positions;
}

bool ModelItemOwner::isSorted() const {
  const std::vector<float> positions = slicePositions();
  for (std::size_t i = 1; i < positions.size(); ++i)
    if (positions[i] < positions[i - 1]) return false;
  return true;
}

void ModelItemOwner::sort() {
  std::vector<float> keys = slicePositions();
  // Items at equal positions can change their relative order: keys 2a, 2b, 1 become 1, 2b, 2a with
  // the first swap. The test i + 1 < size also avoids the unsigned wrap of size - 1 on an empty
  // list.
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    std::size_t smallest = i;
    for (std::size_t j = i + 1; j < keys.size(); ++j)
      if (keys[j] < keys[smallest]) smallest = j;
    if (smallest != i) {
      // Keys and items are swapped together, so keys[i] stays the position of items[i].
      std::swap(keys[i], keys[smallest]);
      std::swap(items[i], items[smallest]);
    }
  }
}

std::vector<ModelItem*> ModelItemOwner::intersection(const ModelItemOwner& other) const {
  std::vector<ModelItem*> both;
  for (ModelItem* item : items)
    if (std::find(other.items.begin(), other.items.end(), item) != other.items.end())
      both.push_back(item);
  return both;
}
