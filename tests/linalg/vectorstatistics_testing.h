// Small builders shared by the vector statistics tests.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <vector>

#include "linalg/qavelvector.h"

namespace vectorstatistics {

template <class T>
Vector<T> vectorOf(std::initializer_list<double> values) {
  Vector<T> v(int(values.size()));
  int i = 0;
  for (double x : values) v[i++] = T(x);
  return v;
}

template <class T>
std::vector<T> valuesOf(const Vector<T>& v) {
  return std::vector<T>(v.data(), v.data() + std::max(v.getSize(), 0));
}

inline std::vector<unsigned> counts(const Vectorui& v) { return valuesOf(v); }

const float floatNan = std::numeric_limits<float>::quiet_NaN();
const char* const empty = "This vector is empty.";

}  // namespace vectorstatistics
