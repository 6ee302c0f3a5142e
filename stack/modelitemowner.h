// The item list that a model and a stack slice each hold. Both own their items jointly: an
// item stands in its model's list and in its slice's list, and whichever owner is destroyed
// first deletes it, the item leaving the other list as it goes. Every listed item must name
// its owner (as its model or its slice); the owner's derived class deletes the items from its
// own destructor, while the whole owner is still alive. Not copyable.
#pragma once

#include <vector>

class ModelItem;

class ModelItemOwner {
 public:
  ModelItemOwner() = default;
  ModelItemOwner(const ModelItemOwner&) = delete;
  ModelItemOwner& operator=(const ModelItemOwner&) = delete;
  virtual ~ModelItemOwner();

  int getNumItems() const { return int(items.size()); }
  ModelItem* getItem(int i) { return items[i]; }
  const ModelItem* getItem(int i) const { return items[i]; }

  // Appends the item unless it is listed already.
  void addItem(ModelItem* item);
  // Every occurrence; the item is neither deleted nor told.
  void removeItem(const ModelItem* item);
  // Empties the list without deleting or detaching any item.
  void removeAllItems() { items.clear(); }

  // The first item, respectively every item, whose selection is not empty.
  ModelItem* getSelectedItem() const;
  std::vector<ModelItem*> getSelectedItems() const;
  // The first other item of the same model whose own properties equal the item's; none if
  // there is no such item.
  ModelItem* buddyItem(const ModelItem& item) const;

  // Whether the absolute positions of the items' slices never decrease along the list.
  bool isSorted() const;
  // Orders the list by those positions, each computed once (selection of the first smallest).
  void sort();
  // The items that stand in both lists, in this list's order.
  std::vector<ModelItem*> intersection(const ModelItemOwner& other) const;

 protected:
  // Deletes every item; each removes itself from both of its lists.
  void deleteItems();

 private:
  std::vector<float> slicePositions() const;

  std::vector<ModelItem*> items;
};
