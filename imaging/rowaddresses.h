// The addresses of the rows of a matrix in order, for the loops that walk several rows at once.
#pragma once

#include <algorithm>
#include <vector>

#include "linalg/qavelmatrix.h"

template <class T>
std::vector<T*> rowAddresses(Matrix<T>& m) {
  std::vector<T*> rows(std::size_t(std::max(m.getSize1(), 0)));
  for (int i = 0; i < m.getSize1(); ++i) rows[i] = m[i].data();
  return rows;
}
