/*
 * Holds one flag per position and edits the flags in step with an item's vertices; the queries
 * scan the flags each time, as no count is kept.
 */
#include "stack/modelitemselection.h"

#include <algorithm>

void ModelItemSelection::reset(int n) {
  // On three flags, reset(0) leaves none, while reset(-1) leaves three clear ones.
  if (n >= 0)
    flags.assign(std::size_t(n), false);
  else
    set(false);
}

void ModelItemSelection::set(bool value) { std::fill(flags.begin(), flags.end(), value); }

void ModelItemSelection::set(bool value, int index, bool exclusive) {
  // Clearing must come first, or it would wipe the flag just set.
  if (exclusive) set(false);
  flags[index] = value;
}

void ModelItemSelection::invert() { flags.flip(); }

void ModelItemSelection::reverse() { std::reverse(flags.begin(), flags.end()); }

bool ModelItemSelection::isEmpty() const {
  return std::find(flags.begin(), flags.end(), true) == flags.end();
}

bool ModelItemSelection::isComplete() const {
  return std::find(flags.begin(), flags.end(), false) == flags.end();
}

int ModelItemSelection::getSize() const {
  return int(std::count(flags.begin(), flags.end(), true));
}

void ModelItemSelection::insert(int position, bool value) {
  flags.insert(flags.begin() + position, value);
}

void ModelItemSelection::remove(int position) { flags.erase(flags.begin() + position); }

void ModelItemSelection::remove(int first, int last) {
  // The end of an erase range is excluded, hence the + 1: remove(1, 2) on five flags keeps those
  // at 0, 3 and 4.
  flags.erase(flags.begin() + first, flags.begin() + last + 1);
}
