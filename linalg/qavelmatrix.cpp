#include "linalg/qavelmatrix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "core/sizeerror.h"
#include "core/throwerror.h"

namespace {

// The elements of a row over its own length.
template <class T>
int rowLength(const Vector<T>& row) {
  return std::max(row.getSize(), 0);
}

// r(i, j) = op(a(i, j), b(i, j)) over the sizes of r.
template <class T, class Op>
void combineInto(Matrix<T>& r, const Matrix<T>& a, const Matrix<T>& b, Op op) {
  const int p = r.getSize2();
  for (int i = 0; i < r.getSize1(); ++i) {
    T* out = r[i].data();
    const T* x = a[i].data();
    const T* y = b[i].data();
    for (int j = 0; j < p; ++j) out[j] = op(x[j], y[j]);
  }
}

// Every element e becomes op(e).
template <class T, class Op>
void mapInPlace(Matrix<T>& m, Op op) {
  for (int i = 0; i < m.getSize1(); ++i) {
    T* e = m[i].data();
    const int p = rowLength(m[i]);
    for (int j = 0; j < p; ++j) e[j] = op(e[j]);
  }
}

// Adds a[i][k] * b[k] to the N rows r[i] of a block, for k = 0 .. m - 1.
template <int N, class T>
void accumulateBlock(T* const* out, const T* const* ai, const Matrix<T>& b, int m) {
  using A = ElementArithmetic<T>;
  const int p = b.getSize2();
  for (int k = 0; k < m; ++k) {
    const T* bk = b[k].data();
    T aik[N];
    for (int t = 0; t < N; ++t) aik[t] = ai[t][k];
    for (int j = 0; j < p; ++j) {
      const T x = bk[j];
      for (int t = 0; t < N; ++t) out[t][j] = A::add(out[t][j], A::mul(aik[t], x));
    }
  }
}

// r = a * b, r already sized. Runs i-k-j over blocks of four rows of a, so each row of b is read
// once per block; each r(i, j) still receives its terms in increasing k, starting from zero,
// every step rounded to T.
template <class T>
void multiplyInto(Matrix<T>& r, const Matrix<T>& a, const Matrix<T>& b) {
  constexpr int block = 4;
  r.setZeros();
  const int m = a.getSize2();
  for (int i0 = 0; i0 < r.getSize1(); i0 += block) {
    const int rowsHere = std::min(block, r.getSize1() - i0);
    T* out[block];
    const T* ai[block];
    for (int t = 0; t < rowsHere; ++t) {
      out[t] = r[i0 + t].data();
      ai[t] = a[i0 + t].data();
    }
    if (rowsHere == block)
      accumulateBlock<block>(out, ai, b, m);
    else
      for (int t = 0; t < rowsHere; ++t) accumulateBlock<1>(out + t, ai + t, b, m);
  }
}

template <class T>
void checkSameSizes(const Matrix<T>& a, const Matrix<T>& b, const char* where) {
  if (a.getSize1() != b.getSize1() || a.getSize2() != b.getSize2())
    throwError<SizeError>(where, "The dimensions of the two matrices differ");
}

}  // namespace

// Sort records.

template <class T>
bool __SortRowData<T>::operator<(const __SortRowData& other) const {
  if constexpr (std::is_floating_point_v<T>)
    return *key < *other.key || (std::isnan(*other.key) && !std::isnan(*key));
  else
    return *key < *other.key;
}

template <class T>
bool __SortRowData<T>::operator==(const __SortRowData& other) const {
  return *key == *other.key;
}

// Storage and lifecycle.

template <class T>
Matrix<T>::Matrix() : size1(0), size2(0), rows(nullptr), owner(false) {}

template <class T>
Matrix<T>::Matrix(int n, int p, bool contiguous) : Matrix() {
  owner = contiguous;
  Matrix::setSize(n, p, contiguous);
}

template <class T>
Matrix<T>::Matrix(const Matrix& m) : Matrix() {
  Matrix::setSize(m.size1, m.size2, m.owner);
  for (int i = 0; i < size1; ++i) rows[i] = m.rows[i];
}

template <class T>
Matrix<T>::Matrix(Matrix&& m) noexcept : Matrix() {
  swap(m);
}

template <class T>
Matrix<T>::Matrix(const Vector<T>& v, bool asRow) : Matrix() {
  if (asRow) {
    Matrix::setSize(1, v.getSize(), false);
    rows[0] = v;
    return;
  }
  Matrix::setSize(v.getSize(), 1, false);
  for (int i = 0; i < size1; ++i) rows[i][0] = v[i];
}

template <class T>
Matrix<T>::~Matrix() {
  clear();
}

template <class T>
void Matrix<T>::clear() {
  if (owner && size1 > 0) delete[] rows[0].data();
  delete[] rows;
  size1 = 0;
  size2 = 0;
  rows = nullptr;
  owner = false;
}

template <class T>
void Matrix<T>::setSize(int n, int p, bool contiguous) {
  if (n == size1 && p == size2) return;
  clear();
  if (n > 0) rows = new Vector<T>[n];
  size1 = n;
  size2 = p;
  owner = contiguous;
  if (n <= 0) return;
  if (contiguous) {
    // A block of a negative length cannot be allocated; the empty rows stay for the next resize
    // or the destructor to release.
    if (p < 0) throw std::bad_array_new_length();
    T* block = new T[std::size_t(n) * std::size_t(p)];
    for (int i = 0; i < n; ++i) rows[i].setSize(p, block + std::size_t(i) * std::size_t(p));
  } else {
    for (int i = 0; i < n; ++i) rows[i].setSize(p);
  }
}

template <class T>
void Matrix<T>::setSize(const Vector<int>& size) {
  setSize(size[0], size[1], false);
}

template <class T>
void Matrix<T>::getSize(int& n, int& p) const {
  n = size1;
  p = size2;
}

template <class T>
int Matrix<T>::getSize(int dimension) const {
  return dimension == 1 ? size1 : dimension == 2 ? size2 : 0;
}

template <class T>
Vector<int> Matrix<T>::getSize() const {
  Vector<int> size(2);
  size[0] = size1;
  size[1] = size2;
  return size;
}

template <class T>
Matrix<T>& Matrix<T>::operator=(const Matrix& m) {
  if (&m == this) return *this;
  setSize(m.size1, m.size2, m.owner);
  for (int i = 0; i < size1; ++i) rows[i] = m.rows[i];
  return *this;
}

template <class T>
void Matrix<T>::swap(Matrix& m) {
  std::swap(size1, m.size1);
  std::swap(size2, m.size2);
  std::swap(rows, m.rows);
  std::swap(owner, m.owner);
}

// Element, row, column and block access.

template <class T>
Vector<T> Matrix<T>::getRow(int i) const {
  return rows[i];
}

template <class T>
Vector<T> Matrix<T>::getColumn(int j) const {
  Vector<T> column(size1);
  for (int i = 0; i < size1; ++i) column[i] = rows[i][j];
  return column;
}

template <class T>
void Matrix<T>::getColumn(Vector<T>& v, int j) const {
  v.setSize(size1);
  for (int i = 0; i < size1; ++i) v[i] = rows[i][j];
}

template <class T>
void Matrix<T>::setRow(int i, const Vector<T>& v) {
  if (v.getSize() != size2)
    throwError<SizeError>("void Matrix<T>::setRow(const int,const Vector<T>&)",
                          "Incompatible matrix row and vector dimensions");
  rows[i] = v;
}

template <class T>
void Matrix<T>::setColumn(int j, const Vector<T>& v) {
  if (v.getSize() != size1)
    throwError<SizeError>("void Matrix<T>::setColumn(const int,const Vector<T>&)",
                          "Incompatible matrix column and vector dimensions");
  for (int i = 0; i < size1; ++i) rows[i][j] = v[i];
}

template <class T>
void Matrix<T>::swapRows(int i, int k) {
  rows[i].swap(rows[k]);
}

template <class T>
void Matrix<T>::paste(int i, int j, const Matrix& m) {
  if (long(i) + m.size1 > size1 || long(j) + m.size2 > size2)
    throwError<SizeError>("void Matrix<T>::paste(...)", "Cannot paste matrix at specified position");
  for (int r = 0; r < m.size1; ++r) std::copy_n(m.rows[r].data(), m.size2, rows[i + r].data() + j);
}

template <class T>
Matrix<T> Matrix<T>::copy(int i1, int i2, int j1, int j2) const {
  Matrix block(i2 - i1 + 1, j2 - j1 + 1, owner);
  for (int r = 0; r < block.size1; ++r)
    std::copy_n(rows[i1 + r].data() + j1, block.size2, block.rows[r].data());
  return block;
}

template <class T>
Matrix<T> Matrix<T>::transpose() const {
  Matrix t(size2, size1, owner);
  for (int i = 0; i < size1; ++i) {
    const T* row = rows[i].data();
    for (int j = 0; j < size2; ++j) t.rows[j].data()[i] = row[j];
  }
  return t;
}

template <class T>
Vector<T> Matrix<T>::cat() const {
  Vector<T> all(size1 * size2);
  for (int i = 0; i < size1; ++i) all.paste(i * size2, rows[i]);
  return all;
}

template <class T>
template <class U>
Matrix<U> Matrix<T>::toType() const {
  Matrix<U> converted(size1, size2, false);
  for (int i = 0; i < size1; ++i) {
    const T* row = rows[i].data();
    U* out = converted[i].data();
    for (int j = 0; j < size2; ++j) out[j] = static_cast<U>(row[j]);
  }
  return converted;
}

template <class T>
void Matrix<T>::fill(T x) {
  for (int i = 0; i < size1; ++i) std::fill_n(rows[i].data(), rowLength(rows[i]), x);
}

template <class T>
void Matrix<T>::setZeros() {
  fill(T(0));
}

template <class T>
void Matrix<T>::setOnes() {
  fill(T(1));
}

template <class T>
void Matrix<T>::setZeros(int n, int p) {
  setSize(n, p, false);
  setZeros();
}

template <class T>
void Matrix<T>::setOnes(int n, int p) {
  setSize(n, p, false);
  setOnes();
}

template <class T>
void Matrix<T>::apply(T (*f)(T)) {
  mapInPlace(*this, f);
}

// Element-wise arithmetic and comparison.

// The sum, the difference and the negation are formed row by row with the vector operations,
// so a row resized on its own through operator[] meets the vector's own size check.
template <class T>
Matrix<T> Matrix<T>::operator+(const Matrix& m) const {
  checkSameSizes(*this, m, "Matrix<T> Matrix<T>::operator+(const Matrix&) const");
  Matrix r(size1, size2, owner);
  for (int i = 0; i < size1; ++i) r.rows[i] = rows[i] + m.rows[i];
  return r;
}

template <class T>
Matrix<T> Matrix<T>::operator-(const Matrix& m) const {
  checkSameSizes(*this, m, "Matrix<T> Matrix<T>::operator-(const Matrix&) const");
  Matrix r(size1, size2, owner);
  for (int i = 0; i < size1; ++i) r.rows[i] = rows[i] - m.rows[i];
  return r;
}

template <class T>
void Matrix<T>::operator+=(const Matrix& m) {
  checkSameSizes(*this, m, "void Matrix<T>::operator+=(const Matrix&)");
  for (int i = 0; i < size1; ++i) rows[i] += m.rows[i];
}

template <class T>
void Matrix<T>::operator-=(const Matrix& m) {
  checkSameSizes(*this, m, "void Matrix<T>::operator-=(const Matrix&)");
  for (int i = 0; i < size1; ++i) rows[i] -= m.rows[i];
}

template <class T>
Matrix<T> Matrix<T>::pointwiseProduct(const Matrix& m) const {
  checkSameSizes(*this, m, "Matrix<T> Matrix<T>::pointwiseProduct(const Matrix&) const");
  Matrix r(size1, size2, owner);
  combineInto(r, *this, m, [](T a, T b) { return ElementArithmetic<T>::mul(a, b); });
  return r;
}

template <class T>
Matrix<T> Matrix<T>::operator-() const {
  Matrix r(size1, size2, owner);
  for (int i = 0; i < size1; ++i) r.rows[i] = -rows[i];
  return r;
}

template <class T>
bool Matrix<T>::operator==(const Matrix& m) const {
  if (size1 != m.size1 || size2 != m.size2) return false;
  for (int i = 0; i < size1; ++i)
    if (rows[i] != m.rows[i]) return false;
  return true;
}

template <class T>
bool Matrix<T>::operator!=(const Matrix& m) const {
  return !(*this == m);
}

// Products and scalar arithmetic.

template <class T>
Matrix<T> Matrix<T>::operator*(const Matrix& m) const {
  if (m.size1 != size2)
    throwError<SizeError>("Matrix<T> Matrix<T>::operator*(const Matrix&) const",
                          "The dimensions of the two matrices are not compatible");
  Matrix r(size1, m.size2, owner);
  multiplyInto(r, *this, m);
  return r;
}

template <class T>
void Matrix<T>::operator*=(const Matrix& m) {
  if (m.size1 != size2)
    throwError<SizeError>("void Matrix<T>::operator*=(const Matrix&)",
                          "The dimensions of the two matrices are not compatible");
  Matrix r(size1, m.size2, owner);
  multiplyInto(r, *this, m);
  *this = r;
}

template <class T>
Vector<T> Matrix<T>::operator*(const Vector<T>& v) const {
  if (v.getSize() != size2)
    throwError<SizeError>("Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                          "Incompatible vector and matrix dimensions");
  Vector<T> r(size1);
  for (int i = 0; i < size1; ++i) r[i] = rows[i].scalarProduct(v);
  return r;
}

template <class T>
Matrix<T> Vector<T>::outerProduct(const Vector& other) const {
  Matrix<T> r(size, other.size, false);
  for (int i = 0; i < r.getSize1(); ++i) {
    T* out = r[i].data();
    for (int j = 0; j < r.getSize2(); ++j) out[j] = ElementArithmetic<T>::mul(elements[i], other.elements[j]);
  }
  return r;
}

template <class T>
void Matrix<T>::operator+=(T x) {
  mapInPlace(*this, [x](T e) { return ElementArithmetic<T>::add(e, x); });
}

template <class T>
void Matrix<T>::operator-=(T x) {
  mapInPlace(*this, [x](T e) { return ElementArithmetic<T>::sub(e, x); });
}

template <class T>
void Matrix<T>::operator*=(T x) {
  mapInPlace(*this, [x](T e) { return ElementArithmetic<T>::mul(e, x); });
}

template <class T>
void Matrix<T>::operator/=(T x) {
  mapInPlace(*this, [x](T e) { return ElementArithmetic<T>::div(e, x); });
}

template <class T>
Matrix<T> Matrix<T>::operator+(T x) const {
  Matrix r(*this);
  r += x;
  return r;
}

template <class T>
Matrix<T> Matrix<T>::operator-(T x) const {
  Matrix r(*this);
  r -= x;
  return r;
}

template <class T>
Matrix<T> Matrix<T>::operator*(T x) const {
  Matrix r(*this);
  r *= x;
  return r;
}

template <class T>
Matrix<T> Matrix<T>::operator/(T x) const {
  Matrix r(*this);
  r /= x;
  return r;
}

// Row sorting.

template <class T>
void Matrix<T>::sortRows(int column) {
  sortRowRange(0, size1, column);
}

template <class T>
void Matrix<T>::sortRows(int first, int last, int column) {
  const int lo = std::min(first, last);
  sortRowRange(lo, std::max(first, last) - lo + 1, column);
}

// Sorts the records, then moves every row into place with n - 1 exchanges, tracking where each
// row went (pos) and which row stands at each position (at).
template <class T>
void Matrix<T>::sortRowRange(int lo, int n, int column) {
  if (n <= 1) return;
  std::vector<__SortRowData<T>> records(n);
  std::vector<int> pos(n);
  std::vector<int> at(n);
  for (int i = 0; i < n; ++i) {
    records[i] = {i, rows[lo + i].data() + column};
    pos[i] = i;
    at[i] = i;
  }
  std::sort(records.begin(), records.end());
  for (int k = 0; k + 1 < n; ++k) {
    const int r = records[k].row;
    const int p = pos[r];
    const int o = at[k];
    rows[lo + k].swap(rows[lo + p]);
    pos[r] = k;
    at[k] = r;
    pos[o] = p;
    at[p] = o;
  }
}

#define VELLORA_MATRIX(T)                \
  template struct __SortRowData<T>;      \
  template class Matrix<T>;              \
  template Matrix<T> Vector<T>::outerProduct(const Vector<T>&) const;
VELLORA_FOR_EACH_ELEMENT_TYPE(VELLORA_MATRIX)
#undef VELLORA_MATRIX

#define VELLORA_MATRIX_CONVERSION(T, U) template Matrix<U> Matrix<T>::toType<U>() const;
VELLORA_MATRIX_CONVERSION(int, float)
VELLORA_MATRIX_CONVERSION(int, double)
VELLORA_MATRIX_CONVERSION(int, long double)
VELLORA_MATRIX_CONVERSION(float, int)
VELLORA_MATRIX_CONVERSION(float, double)
VELLORA_MATRIX_CONVERSION(float, long double)
VELLORA_MATRIX_CONVERSION(double, int)
VELLORA_MATRIX_CONVERSION(double, float)
VELLORA_MATRIX_CONVERSION(double, long double)
VELLORA_MATRIX_CONVERSION(long double, int)
VELLORA_MATRIX_CONVERSION(long double, float)
VELLORA_MATRIX_CONVERSION(long double, double)
#undef VELLORA_MATRIX_CONVERSION
