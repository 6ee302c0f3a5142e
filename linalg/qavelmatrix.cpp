#include "linalg/qavelmatrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

#include "core/exception.h"
#include "core/matherror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "linalg/histogrambins.h"
#include "linalg/qavelsquarematrix.h"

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

// --- Statistics and histograms ---

namespace {

// The whole-matrix mean, variance and deviation exist for the floating types and, with 8-bit
// accumulators, for char and unsigned char.
template <class T>
constexpr bool hasWholeStatistics =
    std::is_floating_point_v<T> || std::is_same_v<T, char> || std::is_same_v<T, unsigned char>;

// total / count: in T for the floating types, by truncating int division for the 8-bit ones.
template <class T>
T divideByCount(T total, int count) {
  if constexpr (std::is_floating_point_v<T>)
    return total / T(count);
  else
    return T(int(total) / count);
}

bool hasElements(int size1, int size2) {
  return size1 > 0 && size2 > 0;
}

template <class T>
Vector<T> perRow(const Matrix<T>& m, T (Vector<T>::*statistic)() const) {
  Vector<T> result(m.getSize1());
  for (int i = 0; i < m.getSize1(); ++i) result[i] = (m[i].*statistic)();
  return result;
}

}  // namespace

template <class T>
Vector<T> Matrix<T>::min() const {
  return perRow(*this, &Vector<T>::min);
}

template <class T>
Vector<T> Matrix<T>::max() const {
  return perRow(*this, &Vector<T>::max);
}

template <class T>
Vector<T> Matrix<T>::sum() const {
  return perRow(*this, &Vector<T>::sum);
}

template <class T>
Vector<T> Matrix<T>::prod() const {
  return perRow(*this, &Vector<T>::prod);
}

template <class T>
Vector<T> Matrix<T>::mean() const {
  return perRow(*this, &Vector<T>::mean);
}

template <class T>
Vector<T> Matrix<T>::var() const {
  return perRow(*this, &Vector<T>::var);
}

template <class T>
Vector<T> Matrix<T>::std() const {
  return perRow(*this, &Vector<T>::std);
}

template <class T>
T Matrix<T>::mean2() const {
  if constexpr (!hasWholeStatistics<T>) {
    refuseType<T>("T Matrix<T>::mean2() const");
  } else {
    if (!hasElements(size1, size2)) return T(0);
    return divideByCount(sum().sum(), size1 * size2);
  }
}

template <class T>
T Matrix<T>::var2() const {
  if constexpr (!hasWholeStatistics<T>) {
    refuseType<T>("T Matrix<T>::var2() const");
  } else {
    using A = ElementArithmetic<T>;
    if (!hasElements(size1, size2)) return T(0);
    const T m = mean2();
    T squares = T(0);
    for (int i = 0; i < size1; ++i) {
      const T* row = rows[i].data();
      for (int j = 0; j < size2; ++j) {
        const T d = A::sub(row[j], m);
        squares = A::add(squares, A::mul(d, d));
      }
    }
    return divideByCount(squares, size1 * size2);
  }
}

template <class T>
T Matrix<T>::std2() const {
  if constexpr (!hasWholeStatistics<T>) {
    refuseType<T>("T Matrix<T>::std2() const");
  } else {
    const T v = var2();
    if constexpr (std::is_floating_point_v<T>)
      return std::sqrt(v);
    else  // an 8-bit variance that wrapped below zero has no root: 0
      return v < T(0) ? T(0) : T(int(std::sqrt(double(v))));
  }
}

template <class T>
T Matrix<T>::snorm() const {
  T squares = T(0);
  for (int i = 0; i < size1; ++i) squares = ElementArithmetic<T>::add(squares, rows[i].scalarProduct(rows[i]));
  return squares;
}

template <class T>
Vector<T> Matrix<T>::range() const {
  if (!hasElements(size1, size2))
    throwError<SizeError>("Vector<T> Matrix<T>::range() const", "This matrix is empty.");
  Vector<T> r = rows[0].range();
  for (int i = 1; i < size1; ++i) {
    const Vector<T> q = rows[i].range();
    if (q[1] > r[1]) r[1] = q[1];
    if (q[0] < r[0]) r[0] = q[0];
  }
  return r;
}

// The bins of Vector<T>::histogram, counted over the whole block at once in contiguous storage
// and row after row otherwise, into one set of counts.
template <class T>
Vectorui Matrix<T>::histogram(T origin, T width, unsigned int bins) const {
  if (bins < 1 || bins > unsigned(INT_MAX))
    throwError<SizeError>("Vectorui Matrix<T>::histogram(...) const",
                          "The number of bins must lie between 1 and 2147483647");
  const int n = int(bins);
  Vectorui counts(n);
  counts.setZeros();
  if (!hasElements(size1, size2)) return counts;
  if (owner && (long long)size1 * size2 <= INT_MAX) {
    const T* block = rows[0].data();
    addHistogramBins(&block, 1, size1 * size2, origin, width, n, counts.data());
    return counts;
  }
  std::vector<const T*> starts(static_cast<std::size_t>(size1));
  for (int i = 0; i < size1; ++i) starts[i] = rows[i].data();
  addHistogramBins(starts.data(), size1, size2, origin, width, n, counts.data());
  return counts;
}

// --- Householder and Givens transforms, bidiagonalisation, SVD, pseudo-inverse, solve ---

namespace {

template <class T>
constexpr bool isReal = std::is_floating_point_v<T>;

// givens and pinverse run for the floating types and the two char types (pinverse then ends in
// the decomposition's refusal); the other types refuse them at once.
template <class T>
constexpr bool hasGivens =
    isReal<T> || std::is_same_v<T, char> || std::is_same_v<T, unsigned char>;

// The block of rows i1..i2 and columns j1..j2 of m becomes H * block, H = I - beta v v^T.
// Each column sum runs over the rows in increasing order; the columns are taken a chunk at a
// time so that the rows are read along their storage.
template <class T>
void reflectFromLeft(Matrix<T>& m, const T* v, T beta, int i1, int i2, int j1, int j2) {
  using A = ElementArithmetic<T>;
  constexpr int chunk = 64;
  T s[chunk];
  for (int j0 = j1; j0 <= j2; j0 += chunk) {
    const int width = std::min(chunk, j2 - j0 + 1);
    std::fill_n(s, width, T(0));
    for (int k = 0; k <= i2 - i1; ++k) {
      const T* row = m[i1 + k].data() + j0;
      for (int c = 0; c < width; ++c) s[c] = A::add(s[c], A::mul(row[c], v[k]));
    }
    for (int c = 0; c < width; ++c) s[c] = A::mul(s[c], beta);
    for (int k = 0; k <= i2 - i1; ++k) {
      T* row = m[i1 + k].data() + j0;
      for (int c = 0; c < width; ++c) row[c] = A::sub(row[c], A::mul(v[k], s[c]));
    }
  }
}

// The block becomes block * H. The block form scales each row sum by beta; the whole-matrix
// form (scaleFirst) scales every element before it enters the sum.
template <class T>
void reflectFromRight(Matrix<T>& m, const T* v, T beta, int i1, int i2, int j1, int j2,
                      bool scaleFirst) {
  using A = ElementArithmetic<T>;
  for (int i = i1; i <= i2; ++i) {
    T* row = m[i].data() + j1;
    T s = T(0);
    for (int k = 0; k <= j2 - j1; ++k)
      s = A::add(s, A::mul(scaleFirst ? A::mul(row[k], beta) : row[k], v[k]));
    if (!scaleFirst) s = A::mul(s, beta);
    for (int k = 0; k <= j2 - j1; ++k) row[k] = A::sub(row[k], A::mul(v[k], s));
  }
}

// x and y become c x - s y and s x + c y.
template <class T>
inline void rotate(T& x, T& y, T c, T s) {
  using A = ElementArithmetic<T>;
  const T a = x;
  const T b = y;
  x = A::sub(A::mul(c, a), A::mul(s, b));
  y = A::add(A::mul(s, a), A::mul(c, b));
}

template <class T>
void rotateRows(Matrix<T>& m, T c, T s, int i, int k) {
  T* x = m[i].data();
  T* y = m[k].data();
  for (int j = 0; j < m.getSize2(); ++j) rotate(x[j], y[j], c, s);
}

// Columns i and k over the rows 0..rowCount - 1.
template <class T>
void rotateColumns(Matrix<T>& m, int rowCount, T c, T s, int i, int k) {
  for (int r = 0; r < rowCount; ++r) {
    T* row = m[r].data();
    rotate(row[i], row[k], c, s);
  }
}

// The transpose of the p x p matrix m into t, sized already.
template <class T>
void transposeInto(Matrix<T>& t, const Matrix<T>& m, int p) {
  for (int i = 0; i < p; ++i) {
    const T* row = m[i].data();
    for (int j = 0; j < p; ++j) t[j][i] = row[j];
  }
}

// The singular value iteration on the leading p x p block B of m, an upper bidiagonal matrix
// with zeros below it: implicit-shift QR sweeps over the unreduced blocks, with the rows and
// columns of negligible diagonal entries chased out first. Left rotations go to U, right ones
// to V; a large V is held transposed meanwhile, so that its rotations run along rows. The
// passes are bounded, so the iteration always ends.
template <class T>
class BidiagonalIteration {
 public:
  BidiagonalIteration(Matrix<T>& m, int p, Matrix<T>* U, Matrix<T>* V)
      : B(m), p(p), U(U), V(V), eps(Vector<T>::epsilon()) {
    if (transposed) {
      Vt.setSize(p, p, true);
      transposeInto(Vt, *V, p);
    }
    T dd = T(0);
    T ee = T(0);
    for (int i = 0; i < p; ++i) dd += d(i) * d(i);
    for (int i = 0; i + 1 < p; ++i) ee += e(i) * e(i);
    delta = eps * std::sqrt(dd + ee);
  }

  ~BidiagonalIteration() {
    if (transposed) transposeInto(*V, Vt, p);
  }

  void run(const char* where) {
    const long maxPasses = 75L * p;
    for (long pass = 0; p > 1; ++pass) {
      if (pass == maxPasses) throwError<MathError>(where, "Maximum number of iterations reached");
      for (int i = 0; i + 1 < p; ++i)
        if (std::abs(e(i)) < eps * (std::abs(d(i)) + std::abs(d(i + 1)))) e(i) = T(0);
      int q = p - 1;
      while (q > 0 && e(q - 1) == T(0)) --q;
      if (q == 0) return;
      int l = q - 1;
      while (l > 0 && e(l - 1) != T(0)) --l;
      bool chased = false;
      for (int i = l; i < q; ++i)
        if (std::abs(d(i)) < delta) {
          chaseRow(i);
          chased = true;
        }
      if (std::abs(d(q)) < delta)
        chaseColumn(q);
      else if (!chased)
        sweep(l, q);
    }
  }

 private:
  T& d(int i) { return B(i, i); }
  T& e(int i) { return B(i, i + 1); }

  // Columns i and k of V.
  void rotateV(T c, T s, int i, int k) {
    if (transposed)
      rotateRows(Vt, c, s, i, k);
    else if (V)
      rotateColumns(*V, p, c, s, i, k);
  }

  // Row i's superdiagonal is rotated into the rows below, from the left.
  void chaseRow(int i) {
    T c, s;
    for (int j = i + 1; j < p; ++j) {
      Matrix<T>::givens(c, s, B(j, j), B(i, j));
      B(j, j) = c * B(j, j) - s * B(i, j);
      B(i, j) = T(0);
      if (j < p - 1) {
        B(i, j + 1) = s * B(j, j + 1);
        B(j, j + 1) = c * B(j, j + 1);
      }
      if (U) rotateRows(*U, c, s, j, i);
    }
  }

  // Column q's superdiagonal is rotated into the columns to the left, from the right.
  void chaseColumn(int q) {
    T c, s;
    for (int k = q - 1; k >= 0; --k) {
      Matrix<T>::givens(c, s, B(k, k), B(k, q));
      B(k, k) = c * B(k, k) - s * B(k, q);
      B(k, q) = T(0);
      if (k > 0) {
        B(k - 1, q) = s * B(k - 1, k);
        B(k - 1, k) = c * B(k - 1, k);
      }
      rotateV(c, s, k, q);
    }
  }

  // The Wilkinson shift of the trailing 2 x 2 block of B^T B over q - 1 and q.
  T shift(int q) {
    const T previous = q >= 2 ? e(q - 2) : T(0);
    const T t11 = d(q - 1) * d(q - 1) + previous * previous;
    const T t12 = d(q - 1) * e(q - 1);
    const T t22 = d(q) * d(q) + e(q - 1) * e(q - 1);
    const T a = t11 - t22;
    const T b = T(2.0 * t12);
    const T sum = t11 + t22;
    const T large = std::max(std::abs(a), std::abs(b));
    const T small = std::min(std::abs(a), std::abs(b));
    T root = T(0);
    if (large != T(0)) {
      const T r = small / large;
      root = T(large * std::sqrt(1.0 + r * r));
    }
    const T plus = (sum + root) * T(0.5);
    const T minus = (sum - root) * T(0.5);
    return std::abs(plus - t22) < std::abs(minus - t22) ? plus : minus;
  }

  void sweep(int l, int q) {
    T x = d(l) * d(l) - shift(q);
    T y = d(l) * e(l);
    T c, s;
    for (int k = l; k < q; ++k) {
      Matrix<T>::givens(c, s, x, y);
      rotateColumns(B, p, c, s, k, k + 1);
      rotateV(c, s, k, k + 1);
      Matrix<T>::givens(c, s, B(k, k), B(k + 1, k));
      rotateRows(B, c, s, k, k + 1);
      if (U) rotateRows(*U, c, s, k, k + 1);
      if (k < q - 1) {
        x = B(k, k + 1);
        y = B(k, k + 2);
      }
    }
  }

  Matrix<T>& B;
  const int p;
  Matrix<T>* const U;
  Matrix<T>* const V;
  // Below this order the strided rotations of V cost less than its transposition.
  static constexpr int transposeFrom = 16;
  const bool transposed = V && p >= transposeFrom;
  Matrix<T> Vt;
  const T eps;
  T delta;
};

template <class T>
bool isFinite(const Matrix<T>& m) {
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j)
      if (!std::isfinite(m(i, j))) return false;
  return true;
}

// The decomposition for the pseudo-inverse and the solver: any error comes out as a plain
// Exception with the caller's signature on its trail.
template <class T>
Vector<T> wrappedSvd(const Matrix<T>& m, SquareMatrix<T>& U, SquareMatrix<T>& V,
                     const char* where) {
  try {
    return m.svd(&U, &V);
  } catch (Exception& error) {
    error.addCall(where);
    throw Exception(error);
  }
}

// Singular values below (max value * n) * epsilon, and zeros, count as zero.
template <class T>
T svdTolerance(const Vector<T>& sigma, int n) {
  if (sigma.getSize() == 0) return T(0);
  return T(sigma.max() * T(n)) * Vector<T>::epsilon();
}

template <class T>
bool isUsed(T sigma, T tolerance) {
  return sigma >= tolerance && sigma != T(0);
}

}  // namespace

template <class T>
void Matrix<T>::leftHouseholderTransform(const Vector<T>& v, T beta) {
  if (v.getSize() != size1)
    throwError<SizeError>("Matrix<T> Matrix<T>::leftHouseholderTransform(...)");
  reflectFromLeft(*this, v.data(), beta, 0, size1 - 1, 0, size2 - 1);
}

template <class T>
void Matrix<T>::rightHouseholderTransform(const Vector<T>& v, T beta) {
  if (v.getSize() != size2)
    throwError<SizeError>("Matrix<T> Matrix<T>::rightHouseholderTransform(...)");
  reflectFromRight(*this, v.data(), beta, 0, size1 - 1, 0, size2 - 1, true);
}

template <class T>
void Matrix<T>::leftHouseholderTransform(const Vector<T>& v, T beta, int i1, int i2, int j1,
                                         int j2) {
  if (i2 - i1 + 1 != v.getSize())
    throwError<SizeError>("Matrix<T> Matrix<T>::leftHouseholderTransform(...)");
  reflectFromLeft(*this, v.data(), beta, i1, i2, j1, j2);
}

template <class T>
void Matrix<T>::rightHouseholderTransform(const Vector<T>& v, T beta, int i1, int i2, int j1,
                                          int j2) {
  if (j2 - j1 + 1 != v.getSize())
    throwError<SizeError>("Matrix<T> Matrix<T>::rightHouseholderTransform(...)",
                          "Incompatible block and Householder vector dimensions");
  reflectFromRight(*this, v.data(), beta, i1, i2, j1, j2, false);
}

template <class T>
void Matrix<T>::givens(T& c, T& s, T a, T b) {
  if constexpr (!hasGivens<T>) {
    refuseType<T>("void Matrix<T>::givens(...)");
  } else {
    if (b == T(0)) {
      c = T(1);
      s = T(0);
    } else if (std::abs(a) > std::abs(b)) {
      const T tau = T(-b / a);
      c = T(1.0 / std::sqrt(1.0 + tau * tau));
      s = T(c * tau);
    } else {
      const T tau = T(-a / b);
      s = T(1.0 / std::sqrt(1.0 + tau * tau));
      c = T(s * tau);
    }
  }
}

template <class T>
void Matrix<T>::leftGivensRotate(const T& c, const T& s, int i, int k) {
  rotateRows(*this, c, s, i, k);
}

template <class T>
void Matrix<T>::rightGivensRotate(const T& c, const T& s, int i, int k) {
  rotateColumns(*this, size1, c, s, i, k);
}

template <class T>
void Matrix<T>::householderBidiag(SquareMatrix<T>* U, SquareMatrix<T>* V) {
  static const char* const where = "Matrix<T> Matrix<T>::householderBidiag(...) const";
  if constexpr (!isReal<T>) {
    refuseType<T>(where);
  } else {
    const int n = size1;
    const int p = size2;
    if (p > n) throwError<SizeError>(where, "Cannot perform bidiagonalization of (n,p) matrix with p > n");
    if (U) U->setIdentity(n);
    if (V) V->setIdentity(p);
    // The Householder vector of each step is a view on one buffer.
    Vector<T> buffer(n);
    Vector<T> v;
    T beta;
    for (int j = 0; j < p; ++j) {
      v.setSize(n - j, buffer.data());
      for (int i = j; i < n; ++i) v[i - j] = rows[i][j];
      v.householderVector(beta);
      reflectFromLeft(*this, v.data(), beta, j, n - 1, j, p - 1);
      for (int i = j + 1; i < n; ++i) rows[i][j] = T(0);
      if (U) reflectFromLeft<T>(*U, v.data(), beta, j, n - 1, 0, n - 1);
      if (j < p - 2) {
        v.setSize(p - j - 1, buffer.data());
        for (int k = j + 1; k < p; ++k) v[k - j - 1] = rows[j][k];
        v.householderVector(beta);
        reflectFromRight(*this, v.data(), beta, j, n - 1, j + 1, p - 1, false);
        for (int k = j + 2; k < p; ++k) rows[j][k] = T(0);
        if (V) reflectFromRight<T>(*V, v.data(), beta, 0, p - 1, j + 1, p - 1, false);
      }
    }
  }
}

template <class T>
Vector<T> Matrix<T>::svd(SquareMatrix<T>* U, SquareMatrix<T>* V) const {
  if constexpr (!isReal<T>) {
    refuseType<T>("Matrix<T> Matrix<T>::svd(...) const");
  } else {
    static const char* const where = "Vector<T> Matrix<T>::svd(...) const";
    const int n = size1;
    const int p = size2;
    if (p > n) throwError<SizeError>(where, "Cannot perform svd of (n,p) matrix with p > n");
    if (!isFinite(*this)) throwError<MathError>(where, "The matrix has non-finite elements");
    Matrix<T> work(n, p, true);
    for (int i = 0; i < n; ++i) work.rows[i] = rows[i];
    work.householderBidiag(U, V);
    BidiagonalIteration<T>(work, p, U, V).run(where);
    Vector<T> sigma(p);
    for (int i = 0; i < p; ++i) {
      sigma[i] = work(i, i);
      if (sigma[i] < T(0)) {
        sigma[i] = -sigma[i];
        if (U) {
          T* row = (*U)[i].data();
          for (int j = 0; j < n; ++j) row[j] = -row[j];
        }
      }
    }
    return sigma;
  }
}

template <class T>
Matrix<T> Matrix<T>::pinverse() const {
  static const char* const where = "Matrix<T> Matrix<T>::pinverse() const";
  if constexpr (!hasGivens<T>) {
    refuseType<T>(where);
  } else {
    SquareMatrix<T> U, V;
    const Vector<T> sigma = wrappedSvd(*this, U, V, where);
    const int n = size1;
    const int p = size2;
    const T tolerance = svdTolerance(sigma, n);
    for (int i = 0; i < p; ++i) {
      T* row = U[i].data();
      for (int j = 0; j < n; ++j) row[j] = isUsed(sigma[i], tolerance) ? T(row[j] / sigma[i]) : T(0);
    }
    return V * U.copy(0, p - 1, 0, n - 1);
  }
}

template <class T>
Vector<T> Matrix<T>::solve(const Vector<T>& b) const {
  // The size is checked first: a right-hand side is never used with discarded directions.
  if (b.getSize() != size1)
    throwError<SizeError>("T Vector<T>::scalarProduct(const Vector&) const",
                          "The two vectors have different sizes");
  SquareMatrix<T> U, V;
  const Vector<T> sigma = wrappedSvd(*this, U, V, "Vector<T> Matrix<T>::solve(...) const");
  if constexpr (!isReal<T>) {
    return sigma;  // not reached: the decomposition refuses the type
  } else {
    const int p = size2;
    const T tolerance = svdTolerance(sigma, size1);
    Vector<T> w(p);
    for (int i = 0; i < p; ++i)
      w[i] = isUsed(sigma[i], tolerance) ? U[i].scalarProduct(b) / sigma[i] : T(0);
    return V * w;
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
