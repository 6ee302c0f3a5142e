// The pixels of a region as horizontal runs grouped by row: rows ascending, the runs of a row
// sorted, pairwise disjoint and never adjacent, so each pixel is held once. The set's order
// (rows, then runs from left to right, then pixels) numbers runs and pixels from 0. Run and
// pixel lookups go through an index of the runs and their pixel counts, rebuilt on first use
// after a change; const members may run on several threads at once. A plain value.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "geometry/boundingbox.h"
#include "imaging/pixelmatrix.h"
#include "imaging/rleitem.h"

class RLEItemSet {
 public:
  RLEItemSet() = default;
  RLEItemSet(const RLEItemSet& other);
  RLEItemSet& operator=(const RLEItemSet& other);

  int numItems() const;
  // Merged runs may hold more pixels than an int counts: numVertices, vertices, getItem and
  // translate then throw RangeError "The set holds more pixels than an int counts".
  int numVertices() const;
  // Run n; RangeError outside 0 .. numItems() - 1.
  RLEItem getItem(int n) const;
  // Pixel n as (row, column); SizeError outside 0 .. numVertices() - 1.
  Vector<int> vertex(int n) const;
  // The index of the pixel nearest to p, the first in the set's order among equally near ones;
  // -1 for an empty set.
  int findNearestVertex(const Vector<int>& p) const;
  // The index of a pixel within the radius of p (the nearest pixel of the first run in the
  // set's order that has one there), -1 when none is.
  int findNearVertex(const Vector<int>& p, int radius) const;
  // From (smallest row, smallest begin) to (largest row, largest end); empty for an empty set.
  BoundingBox<int> boundingBox() const;
  // Every pixel as a 2-D vertex in a new pool, in the set's order.
  Vertices<int> vertices() const;

  // Sets every pixel of the set in the mask to value (adds value, wrapping, when add is true);
  // RangeError before anything is written when a pixel lies outside the mask.
  void toMask(PixelMatrix<int>& mask, int value, bool add) const;
  // The set becomes the pixels of the mask equal to value.
  void fromMask(const PixelMatrix<int>& mask, int value);

  // Adding merges overlapping and adjacent runs; removing cuts and splits them. Runs of no
  // pixel change nothing; points must hold two elements (SizeError).
  void add(const RLEItem& run);
  void add(const Vector<int>& point);
  void add(int row, int column);
  void add(const RLEItemSet& other);
  void remove(const RLEItem& run);
  void remove(const Vector<int>& point);
  void remove(const RLEItemSet& other);
  // The set becomes the disc of integer points within the radius of the centre (empty for a
  // negative radius). A centre of other than two elements fails in the vector sum, the set
  // unchanged.
  void setBall(const Vector<int>& centre, int radius);
  // Moves every run by the offset, merging again; a wrong offset fails as for a run, the set
  // unchanged.
  void translate(const Vector<int>& offset);
  void clear();
  // One line per run in the set's order: row, begin and end separated by tabs.
  void print() const;

 private:
  struct Span {
    int begin;
    int end;
  };
  // One run in the set's order, with the number of pixels before it.
  struct IndexEntry {
    int row;
    Span span;
    long long before;
  };

  void addSpan(int row, int begin, int end);
  void removeSpan(int row, int begin, int end);
  // Takes other's runs and leaves it this set's.
  void swap(RLEItemSet& other);
  void changed() { indexed.store(false, std::memory_order_relaxed); }
  const std::vector<IndexEntry>& runs() const;

  std::map<int, std::vector<Span>> rows;
  mutable std::vector<IndexEntry> index;
  mutable std::atomic<bool> indexed{false};
  mutable std::mutex indexLock;
};
