// The pool slots that an operation over several shapes has reached, each known by the address
// of its coordinate vector (a slot's vector never moves while its pool lives), with a tag per
// slot, such as the index of the set that reached it first. An in-place operation that changes
// each distinct slot once asks `insert` before changing a vertex. Open addressing over a flat
// table: a few nanoseconds a query.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class SlotSet {
 public:
  // Room for `expected` slots before the table grows.
  explicit SlotSet(std::size_t expected = 16);

  // Adds the slot with the tag unless it is present: the tag held, and whether it was added.
  std::pair<int, bool> insert(const void* slot, int tag = 0);
  // The slot's tag, -1 when absent.
  int find(const void* slot) const;
  std::size_t size() const { return count; }

 private:
  struct Cell {
    const void* slot = nullptr;
    int tag = 0;
  };

  // The cell holding the slot, else the empty cell where it belongs.
  std::size_t locate(const void* slot) const;
  void grow();

  std::vector<Cell> table;
  std::size_t count = 0;
};
