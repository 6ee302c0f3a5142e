// Building small vectors in the tests, and reading their elements back as plain values.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "linalg/qavelvector.h"

// x in T; integer targets go through long long, so negative values wrap instead of overflowing.
template <class T>
T as(long double x) {
  if constexpr (std::is_floating_point_v<T>)
    return T(x);
  else
    return T((long long)x);
}

template <class T>
Vector<T> vectorOf(std::initializer_list<long double> values) {
  Vector<T> v(int(values.size()));
  int i = 0;
  for (long double x : values) v[i++] = as<T>(x);
  return v;
}

template <class T>
std::vector<T> valuesOf(const Vector<T>& v) {
  return std::vector<T>(v.data(), v.data() + std::max(v.getSize(), 0));
}

// The elements as long double, to compare with one list of values whatever the element type.
template <class T>
std::vector<long double> elementsOf(const Vector<T>& v) {
  return std::vector<long double>(v.data(), v.data() + std::max(v.getSize(), 0));
}
