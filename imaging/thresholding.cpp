#include "imaging/thresholding.h"

#include <algorithm>
#include <vector>

template <class T>
Thresholding<T>::Thresholding() : threshold(T(0)), foreground(T(255)), background(T(0)) {}

template <class T>
Thresholding<T>::~Thresholding() = default;

template <class T>
void Thresholding<T>::binarise(T* x, int n) const {
  const T low = lowValue(), high = highValue();
  for (int j = 0; j < n; ++j) x[j] = binary(x[j], low, high);
}

template <class T>
void Thresholding<T>::apply(PixelMatrix<T>& m) {
  const int rows = m.getSize1();
  this->notifyStarted("");
  for (int i = 0; i < rows; ++i) {
    binarise(m[i].data(), m.getSize2());
    this->notifyProgressed(i + 1, rows);
  }
  this->notifyFinished("");
}

template <class T>
void Thresholding<T>::apply(VoxelMatrix<T>& v) {
  const int rows = v.getSize1();
  this->notifyStarted("");
  for (int i = 0; i < rows; ++i) {
    for (int k = 0; k < v.getSize3(); ++k) binarise(v[k][i].data(), v.getSize2());
    this->notifyProgressed(i + 1, rows);
  }
  this->notifyFinished("");
}

template <class T>
void Thresholding<T>::levelSetMask(PixelMatrix<T>& m, T level) {
  for (int i = 0; i < m.getSize1(); ++i) {
    T* x = m[i].data();
    for (int j = 0; j < m.getSize2(); ++j) x[j] = x[j] == level ? foreground : background;
  }
}

template <class T>
void Thresholding<T>::levelSetMask(VoxelMatrix<T>& v, T level) {
  for (int k = 0; k < v.getSize3(); ++k) levelSetMask(v[k], level);
}

namespace {

// flags[j] = whether columns j - 1, j and j + 1 of the row are all foreground (interior
// columns only; the first and last stay false).
template <class T>
void tripleFlags(const T* x, int n, T foreground, std::vector<unsigned char>& flags) {
  for (int j = 1; j + 1 < n; ++j)
    flags[j] = (x[j - 1] == foreground) & (x[j] == foreground) & (x[j + 1] == foreground);
}

}  // namespace

// A pixel is cleared when the three rows' flags at its column are all set; the flags of the
// row above and of the current row are taken before those rows change.
template <class T>
void Thresholding<T>::contours(PixelMatrix<T>& m) const {
  const int rows = m.getSize1(), n = m.getSize2();
  if (rows < 3 || n < 3) return;
  std::vector<unsigned char> above(n, 0), current(n, 0), below(n, 0);
  tripleFlags(m[0].data(), n, foreground, above);
  tripleFlags(m[1].data(), n, foreground, current);
  for (int i = 1; i + 1 < rows; ++i) {
    tripleFlags(m[i + 1].data(), n, foreground, below);
    T* x = m[i].data();
    for (int j = 1; j + 1 < n; ++j)
      if (above[j] & current[j] & below[j]) x[j] = background;
    std::swap(above, current);
    std::swap(current, below);
  }
}

template class Thresholding<char>;
template class Thresholding<unsigned char>;
template class Thresholding<int>;
template class Thresholding<float>;
template class Thresholding<double>;
template class Thresholding<long double>;
