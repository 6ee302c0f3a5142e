// Which vertices of a model item are selected: one flag per vertex, or one flag for the whole
// region of a region item. Positions passed in must be valid.
#pragma once

#include <vector>

class ModelItemSelection {
 public:
  // No flag.
  ModelItemSelection() = default;

  // Exactly n flags, all clear; a negative n keeps the length and clears every flag.
  void reset(int n);
  // Every flag takes the value.
  void set(bool value);
  // The flag at index takes the value; exclusive clears every other flag first.
  void set(bool value, int index, bool exclusive);
  void invert();
  // The flags in reverse order, with the vertices of a reversed item.
  void reverse();

  bool isSelected(int index) const { return flags[index]; }
  // No flag set (true without flags).
  bool isEmpty() const;
  // Every flag set (true without flags).
  bool isComplete() const;
  // The number of set flags.
  int getSize() const;
  // The number of flags.
  int getNumFlags() const { return int(flags.size()); }

  void insert(int position, bool value);
  void remove(int position);
  // The flags first to last, both included.
  void remove(int first, int last);

 private:
  std::vector<bool> flags;
};
