// The record of one pair of shape sets of a fusion: the two set indexes and a vertex mapping
// with its weights, which the fusion never fills. A new record holds indexes 0 and empty lists;
// copies are member-wise.
#pragma once

#include <vector>

#include "linalg/qavelvector.h"

template <class T>
class ShapeSetCorrespondence {
 public:
  using Mapping = std::vector<std::vector<Vector<unsigned int>>>;

  void setFirstShapeSet(unsigned int index) { firstShapeSet = index; }
  unsigned int getFirstShapeSet() const { return firstShapeSet; }
  void setSecondShapeSet(unsigned int index) { secondShapeSet = index; }
  unsigned int getSecondShapeSet() const { return secondShapeSet; }

  void setMapping(const Mapping& pairs) { mapping = pairs; }
  const Mapping& getMapping() const { return mapping; }
  void setWeights(const std::vector<Vector<T>>& values) { weights = values; }
  const std::vector<Vector<T>>& getWeights() const { return weights; }

 private:
  unsigned int firstShapeSet = 0;
  unsigned int secondShapeSet = 0;
  Mapping mapping;
  std::vector<Vector<T>> weights;
};
