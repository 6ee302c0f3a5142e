/*
 * Implements the address table by linear probing: locate finds a cell, and insert and find
 * interpret it. The table size stays a power of two, which the mask needs, and at least half the
 * cells stay empty, which ends the probing.
 */
#include "geometry/slotset.h"

#include <cstdint>

SlotSet::SlotSet(std::size_t expected) {
  std::size_t size = 64;
  while (size < 2 * expected) size *= 2;
  table.resize(size);
}

std::size_t SlotSet::locate(const void* slot) const {
  const std::size_t mask = table.size() - 1;
  // Fibonacci hashing of the address; the low bits are alignment only.
  const std::uint64_t key = std::uint64_t(reinterpret_cast<std::uintptr_t>(slot)) >> 4;
  std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
  while (table[i].slot && table[i].slot != slot) i = (i + 1) & mask;
  return i;
}

std::pair<int, bool> SlotSet::insert(const void* slot, int tag) {
  // With 64 cells and 32 slots held, the next insert doubles the table first.
  if (2 * (count + 1) > table.size()) grow();
  Cell& cell = table[locate(slot)];
  if (cell.slot) return {cell.tag, false};
  cell = {slot, tag};
  ++count;
  return {tag, true};
}

int SlotSet::find(const void* slot) const {
  const Cell& cell = table[locate(slot)];
  return cell.slot ? cell.tag : -1;
}

void SlotSet::grow() {
  std::vector<Cell> old(2 * table.size());
  old.swap(table);
  for (const Cell& cell : old)
    if (cell.slot) table[locate(cell.slot)] = cell;
}
