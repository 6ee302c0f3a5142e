// An ordered list of shape sets that the group does not own; a set may be listed more than once
// and must outlive its entries. Its average is the set of per-index averages.
#pragma once

#include <vector>

#include "geometry/shapeset.h"

template <class T>
class ShapeSetGroup {
 public:
  ShapeSetGroup() = default;

  // Appends the set, also when it is listed already.
  void addShapeSet(ShapeSet<T>& set);
  // Removes every entry of this very set; the others keep their order.
  void removeShapeSet(ShapeSet<T>& set);

  // No range test.
  ShapeSet<T>& operator[](int i) { return *shapeSets[i]; }
  const ShapeSet<T>& operator[](int i) const { return *shapeSets[i]; }
  int getNumShapeSets() const { return int(shapeSets.size()); }

  // Per index of the first set, the average of the shapes that the sets hold there (see
  // ShapeSet::average), flagged as reference when every set flags its shape so; the caller owns
  // the new shapes (through clear()). Empty for an empty group or first set. SizeError before
  // anything is made when a set holds fewer shapes than the first or a null shape; the
  // UsageError of shapes of different kinds passes on, the averages made so far deleted.
  ShapeSet<T> average() const;

 private:
  std::vector<ShapeSet<T>*> shapeSets;
};
