/*
 * Fills, inspects and factors square matrices held in Matrix<T> storage, and solves linear systems
 * and symmetric eigenproblems with them. Members that set or read a diagonal from a vector share
 * two helpers that turn a signed offset into start indices. eigenJacobi rotates a scratch copy of
 * the upper triangle, while luDecomp, det and inverse run one Crout loop on a column-major copy.
 * luSolve needs the factors and interchanges that luDecomp left behind, whereas det and inverse
 * leave the matrix unchanged. The tridiagonal solvers take bare diagonals, and the cyclic one
 * calls the plain one twice.
 */
#include "linalg/qavelsquarematrix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/exception.h"
#include "core/matherror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"

namespace {

// The length must match exactly, so a vector that is too long is refused like one that is too
// short. The paste methods call this before writing, which leaves the matrix as it was on a
// mismatch.
void checkDiagonalSize(int size, int required, const char* where) {
  if (size != required) throwError<SizeError>(where, "Incompatible matrix and vector dimensions");
}

}  // namespace

// Storage and conversion.

template <class T>
SquareMatrix<T>::SquareMatrix() : Matrix<T>() {}

template <class T>
SquareMatrix<T>::SquareMatrix(int n) : Matrix<T>() {
  if (n != 0) Matrix<T>::setSize(n, n, false);
}

template <class T>
SquareMatrix<T>::SquareMatrix(const Matrix<T>& m) : Matrix<T>() {
  // Tested before any storage is sized, because the row count of m is used below for both
  // dimensions.
  if (m.getSize1() != m.getSize2()) throwError<SizeError>("SquareMatrix<T>::SquareMatrix(const Matrix<T>&)");
  Matrix<T>::setSize(m.getSize1(), m.getSize1(), m.isOwner());
  for (int i = 0; i < this->size1; ++i) this->rows[i] = m[i];
}

template <class T>
SquareMatrix<T>::~SquareMatrix() {}

template <class T>
void SquareMatrix<T>::setSize(int n, int p, bool contiguous) {
  if (n != p)
    throwError<SizeError>("void SquareMatrix<T>::setSize(const int, const int)",
                          "Arguments n and p have distinct values.");
  // The qualified name is needed: an unqualified call with three arguments would reach this
  // override again and recurse without end.
  Matrix<T>::setSize(n, n, contiguous);
}

template <class T>
void SquareMatrix<T>::setSize(int n, bool contiguous) {
  // Passing n twice satisfies the equality test of the three-argument overload. That overload is
  // virtual, so a derived class that overrides it sees this resize too.
  setSize(n, n, contiguous);
}

template <class T>
int SquareMatrix<T>::getSize() const {
  return this->size1;
}

// The rotation of a quaternion.

template <class T>
SquareMatrix<T>::SquareMatrix(const Quaternion<T>& q, bool homogeneous) : Matrix<T>() {
  using A = ElementArithmetic<T>;
  // The bool as second argument selects the (int, bool) overload; an int there would select the
  // two-size overload and be compared with the order.
  setSize(homogeneous ? 4 : 3, false);
  if (homogeneous) {
    // The row is filled before the 1 is stored at (3, 3), which the fill would otherwise erase.
    this->rows[3].fill(T(0));
    (*this)(3, 3) = T(1);
    for (int i = 0; i < 3; ++i) (*this)(i, 3) = T(0);
  }
  // Nothing is divided by the norm, so the rotation comes out scaled by ww + xx + yy + zz. For w =
  // z = 1 and x = y = 0, the upper left 2 x 2 block has rows (0, -2) and (2, 0) and r(2, 2) = 2: a
  // quarter turn about z, scaled by 2.
  const T ww = A::mul(q.w, q.w), xx = A::mul(q.x, q.x), yy = A::mul(q.y, q.y), zz = A::mul(q.z, q.z);
  // 2 (a b + s c d), the off-diagonal form.
  auto twice = [](T a, T b, T c, T d, bool plus) {
    const T ab = A::mul(a, b), cd = A::mul(c, d);
    return A::mul(T(2), plus ? A::add(ab, cd) : A::sub(ab, cd));
  };
  SquareMatrix& r = *this;
  r(0, 0) = A::sub(A::sub(A::add(ww, xx), yy), zz);
  // Mirrored elements use the same products and differ in the sign of the w term: r(0, 1) = 2 (xy
  // - wz) and r(1, 0) = 2 (xy + wz). Exchanging the flags in all three pairs would give the
  // transpose, which turns the other way.
  r(0, 1) = twice(q.x, q.y, q.w, q.z, false);
  r(0, 2) = twice(q.x, q.z, q.w, q.y, true);
  r(1, 0) = twice(q.x, q.y, q.w, q.z, true);
  r(1, 1) = A::sub(A::add(A::sub(ww, xx), yy), zz);
  r(1, 2) = twice(q.y, q.z, q.w, q.x, false);
  r(2, 0) = twice(q.x, q.z, q.w, q.y, false);
  r(2, 1) = twice(q.y, q.z, q.w, q.x, true);
  r(2, 2) = A::add(A::sub(A::sub(ww, xx), yy), zz);
}

// Special matrices. A diagonal at offset k > 0 lies above the main one ((i, i + k)), at k < 0
// below it ((i - k, i)); element i of its vector belongs to the i-th element along it.

namespace {

// The length of v alone decides how far the loop runs, so callers match it to the order and the
// offset first. With offset -2 and one element, a 3 x 3 matrix is written at (2, 0).
template <class T>
void writeDiagonal(Matrix<T>& m, int offset, const Vector<T>& v) {
  const int r0 = offset < 0 ? -offset : 0;
  const int c0 = offset > 0 ? offset : 0;
  for (int i = 0; i < v.getSize(); ++i) m(r0 + i, c0 + i) = v[i];
}

template <class T>
Vector<T> readDiagonal(const Matrix<T>& m, int offset) {
  const int r0 = offset < 0 ? -offset : 0;
  const int c0 = offset > 0 ? offset : 0;
  // Offset k leaves n - |k| elements in a matrix of order n. The clamp turns a negative count,
  // such as 0 - 1 for an empty matrix, into an empty vector.
  Vector<T> v(std::max(m.getSize1() - std::abs(offset), 0));
  for (int i = 0; i < v.getSize(); ++i) v[i] = m(r0 + i, c0 + i);
  return v;
}

}  // namespace

template <class T>
void SquareMatrix<T>::setZeros(int n) {
  setSize(n, n, false);
  Matrix<T>::setZeros();
}

template <class T>
void SquareMatrix<T>::setOnes(int n) {
  setSize(n, n, false);
  Matrix<T>::setOnes();
}

template <class T>
void SquareMatrix<T>::setIdentity(int n) {
  setSize(n, n, false);
  setIdentity();
}

template <class T>
void SquareMatrix<T>::setIdentity() {
  setDiagonal(T(1));
}

template <class T>
void SquareMatrix<T>::setHilbert(int n) {
  // As an int, 1 / (i + j + 1) would truncate to 0 everywhere but at (0, 0). The type is refused,
  // and if constexpr keeps the loops out of that instantiation.
  if constexpr (std::is_same_v<T, int>) {
    refuseType<T>("void SquareMatrix<T>::setHilbert(const int)");
  } else {
    // With n of 0 or less the current order is kept and its elements are overwritten. Order 2
    // gives the rows (1, 1/2) and (1/2, 1/3).
    if (n > 0) setSize(n, n, false);
    for (int i = 0; i < this->size1; ++i)
      for (int j = 0; j < this->size2; ++j) (*this)(i, j) = T(1.0 / double(i + j + 1));
  }
}

template <class T>
void SquareMatrix<T>::setDiagonal(T value) {
  Matrix<T>::setZeros();
  for (int i = 0; i < this->size1; ++i) (*this)(i, i) = value;
}

template <class T>
void SquareMatrix<T>::setDiagonal(const Vector<T>& d) {
  // Checked before zeroing, so a mismatched vector leaves the elements untouched.
  if (d.getSize() != this->size1) throwError<SizeError>("void SquareMatrix<T>::setDiagonal(const Vector<T>&)");
  Matrix<T>::setZeros();
  writeDiagonal(*this, 0, d);
}

template <class T>
void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>& d, const Vector<T>& e) {
  const int n = this->size1;
  // The diagonal next to the main one is one element shorter: order 3 takes 3 elements in d and 2
  // in e.
  if (d.getSize() != n || e.getSize() != n - 1)
    throwError<SizeError>("void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>&, const Vector<T>&)");
  Matrix<T>::setZeros();
  writeDiagonal(*this, 0, d);
  writeDiagonal(*this, 1, e);
}

template <class T>
void SquareMatrix<T>::setLowerBidiagonal(const Vector<T>& d, const Vector<T>& e) {
  const int n = this->size1;
  if (d.getSize() != n || e.getSize() != n - 1)
    throwError<SizeError>("void SquareMatrix<T>::setLowerBidiagonal(const Vector<T>&, const Vector<T>&)");
  Matrix<T>::setZeros();
  writeDiagonal(*this, 0, d);
  writeDiagonal(*this, -1, e);
}

template <class T>
void SquareMatrix<T>::setTridiagonal(const Vector<T>& d, const Vector<T>& u, const Vector<T>& l) {
  const int n = this->size1;
  // Comparing l with u is enough, because u has already been matched to n - 1 when that last test
  // is reached.
  if (d.getSize() != n || u.getSize() != n - 1 || l.getSize() != u.getSize())
    throwError<SizeError>("void SquareMatrix<T>::setTridiagonal(...)");
  Matrix<T>::setZeros();
  writeDiagonal(*this, 0, d);
  writeDiagonal(*this, 1, u);
  writeDiagonal(*this, -1, l);
}

template <class T>
void SquareMatrix<T>::pasteDiagonal(const Vector<T>& v) {
  checkDiagonalSize(v.getSize(), this->size1, "void SquareMatrix<T>::pasteDiagonal(...)");
  writeDiagonal(*this, 0, v);
}

template <class T>
void SquareMatrix<T>::pasteUpperDiagonal(const Vector<T>& v) {
  checkDiagonalSize(v.getSize(), this->size1 - 1, "void SquareMatrix<T>::pasteUpperDiagonal(...)");
  writeDiagonal(*this, 1, v);
}

template <class T>
void SquareMatrix<T>::pasteUpperDiagonal2(const Vector<T>& v) {
  // Two places off the main diagonal, n - 2 elements remain. Order 5 takes 3 of them, written to
  // (0, 2), (1, 3) and (2, 4).
  checkDiagonalSize(v.getSize(), this->size1 - 2, "void SquareMatrix<T>::pasteUpperDiagonal2(...)");
  writeDiagonal(*this, 2, v);
}

template <class T>
void SquareMatrix<T>::pasteLowerDiagonal(const Vector<T>& v) {
  checkDiagonalSize(v.getSize(), this->size1 - 1, "void SquareMatrix<T>::pasteLowerDiagonal(...)");
  writeDiagonal(*this, -1, v);
}

template <class T>
void SquareMatrix<T>::pasteLowerDiagonal2(const Vector<T>& v) {
  checkDiagonalSize(v.getSize(), this->size1 - 2, "void SquareMatrix<T>::pasteLowerDiagonal2(...)");
  writeDiagonal(*this, -2, v);
}

template <class T>
Vector<T> SquareMatrix<T>::diagonal() const {
  return readDiagonal(*this, 0);
}

template <class T>
Vector<T> SquareMatrix<T>::upperDiagonal() const {
  return readDiagonal(*this, 1);
}

template <class T>
Vector<T> SquareMatrix<T>::lowerDiagonal() const {
  return readDiagonal(*this, -1);
}

template <class T>
T SquareMatrix<T>::trace() const {
  // The sum starts from element (0, 0), which an empty matrix does not have.
  if (this->size1 <= 0) return T(0);
  T sum = (*this)(0, 0);
  for (int i = 1; i < this->size1; ++i) sum = ElementArithmetic<T>::add(sum, (*this)(i, i));
  return sum;
}

template <class T>
bool SquareMatrix<T>::isSymmetrical() const {
  // Each mirrored pair is compared once, exactly and without a tolerance, and the diagonal is not
  // read. An off-diagonal NaN gives false, since NaN equals nothing; orders 0 and 1 give true.
  for (int i = 1; i < this->size1; ++i)
    for (int k = 0; k < i; ++k)
      if (!((*this)(i, k) == (*this)(k, i))) return false;
  return true;
}

template <class T>
bool SquareMatrix<T>::isAntiSymmetrical() const {
  // A diagonal element is its own mirror image and must therefore be zero. It needs this separate
  // loop because the pair loop stops at k < i.
  for (int i = 0; i < this->size1; ++i)
    if (!((*this)(i, i) == T(0))) return false;
  for (int i = 1; i < this->size1; ++i)
    for (int k = 0; k < i; ++k)
      if (!((*this)(i, k) == ElementArithmetic<T>::neg((*this)(k, i)))) return false;
  return true;
}

template <class T>
bool SquareMatrix<T>::isRHSystem() const {
  // A missing column is not read: its stand-in has the wrong size too.
  auto column = [this](int k) { return k < this->size1 ? this->getColumn(k) : Vector<T>(this->size1); };
  // The triple product has the sign of the determinant. For the identity, the product of the first
  // two columns is (0, 0, 1), and its scalar product with the third is 1. A result of exactly 0,
  // as from a zero column, also counts as right-handed.
  const Vector<T> w = column(0).vectorProduct(column(1));
  return column(2).scalarProduct(w) >= T(0);
}

// --- Jacobi eigen-decomposition, LU decomposition, tridiagonal solvers ---

namespace {

// False for int. The decompositions and solvers test it with if constexpr, so their floating-point
// bodies are not instantiated for that type.
template <class T>
constexpr bool isReal = std::is_floating_point_v<T>;

// Scratch storage that small matrices take from the stack.
template <class T, std::size_t Local = 64>
class Scratch {
 public:
  // Elements of arithmetic types start uninitialized, so users must write before they read. The
  // size is unsigned and a negative int would become huge, hence the clamps and early returns in
  // the callers. With the default bound an order 8 square (64 elements) stays local, while order 9
  // (81 elements) goes to the heap.
  explicit Scratch(std::size_t n) : heap(n > Local ? new T[n] : nullptr) {}
  // The pointer may refer into this object, so the Scratch must outlive every raw pointer taken
  // from it.
  T* data() { return heap ? heap.get() : local; }

 private:
  T local[Local];
  std::unique_ptr<T[]> heap;
};

// ---- Jacobi eigen-decomposition

// Sweeps beyond this bound throw (NaN elements never converge).
constexpr int kMaxSweeps = 50;
// Rounding can keep nearly equal eigenvalues from ever reaching an exactly zero off-diagonal
// part, so from this sweep on an entry negligible against both its diagonal values is set to
// zero instead of rotated; one more sweep then ends. Matrices that converge exactly do so
// well before it (up to 14 sweeps at order 10), and their results do not depend on it.
constexpr int kFirstDroppingSweep = 16;

// With g = x and h = y: x = g - s (h + g tau) and y = h + s (g - h tau).
template <class T>
inline void jacobiPair(T& x, T& y, T s, T tau) {
  using A = ElementArithmetic<T>;
  // Both old values are saved because each result needs both. With tau = s / (1 + c), the results
  // equal c g - s h and s g + c h; writing them as corrections to g and h keeps rounding small
  // when s is small.
  const T g = x;
  const T h = y;
  x = A::sub(g, A::mul(s, A::add(h, A::mul(g, tau))));
  y = A::add(h, A::mul(s, A::sub(g, A::mul(h, tau))));
}

template <class T>
bool isNegligible(T entry, T diagonal) {
  // The entry is negligible when adding it does not change the rounded magnitude of the diagonal
  // value. In double, 1e-20 beside 1 qualifies; beside 0 no nonzero entry does.
  return std::abs(diagonal) + std::abs(entry) == std::abs(diagonal);
}

// The cyclic Jacobi iteration on the upper triangle of a, an n x n row-major copy; d receives
// the eigenvalues and the columns of vectors the eigenvectors.
template <class T>
void jacobiSweeps(T* a, int n, T* d, SquareMatrix<T>& vectors, const char* where) {
  // The first half, b, holds the eigenvalue estimates from the start of the sweep, and the second,
  // z, sums the changes made since. The rotations read the running values in d.
  Scratch<T> work(2 * std::size_t(n));
  T* b = work.data();
  T* z = b + n;
  for (int i = 0; i < n; ++i) {
    b[i] = d[i];
    z[i] = T(0);
  }
  for (int sweep = 0;; ++sweep) {
    const bool dropping = sweep >= kFirstDroppingSweep;
    for (int p = 0; p < n - 1; ++p)
      for (int q = p + 1; q < n; ++q) {
        T& apq = a[p * n + q];
        const T h = apq;
        if (h == T(0)) continue;
        // Both diagonal values must dwarf the entry, since dropping it next to a small one could
        // visibly change that eigenvalue.
        if (dropping && isNegligible(h, d[p]) && isNegligible(h, d[q])) {
          apq = T(0);
          continue;
        }
        // t is the smaller root of t^2 + 2 theta t - 1 = 0, so |t| is at most 1 and the turn at
        // most 45 degrees. For the rows (2, 1) and (1, 2), theta = 0 takes the second branch: t =
        // -1, g = -1, and the diagonal becomes 3 and 1, the eigenvalues.
        const T theta = T((d[q] - d[p]) * 0.5 / h);
        const T t = theta > T(0) ? T(1.0 / (theta + std::sqrt(theta * theta + 1.0)))
                                 : T(1.0 / (theta - std::sqrt(theta * theta + 1.0)));
        const T c = T(1.0 / std::sqrt(t * t + 1.0));
        const T s = t * c;
        const T tau = T(s / (c + 1.0));
        const T g = t * h;
        apq = T(0);
        z[p] -= g;
        z[q] += g;
        d[p] -= g;
        d[q] += g;
        // The three ranges keep both indices in the upper triangle, since the lower one is not
        // filled. With n = 4, p = 0 and q = 2, k = 1 pairs (0, 1) with (1, 2), and k = 3 pairs (0,
        // 3) with (2, 3).
        for (int k = 0; k < p; ++k) jacobiPair(a[k * n + p], a[k * n + q], s, tau);
        for (int k = p + 1; k < q; ++k) jacobiPair(a[p * n + k], a[k * n + q], s, tau);
        for (int k = q + 1; k < n; ++k) jacobiPair(a[p * n + k], a[q * n + k], s, tau);
        // The caller passes vectors as the identity, so it collects the product of the rotations.
        // It is not symmetric, and all n rows are therefore turned.
        for (int k = 0; k < n; ++k) jacobiPair(vectors(k, p), vectors(k, q), s, tau);
      }
    // Adding the summed changes once to the value from the start of the sweep gathers less
    // rounding error than the many small updates applied to d.
    for (int i = 0; i < n; ++i) {
      b[i] = b[i] + z[i];
      d[i] = b[i];
      z[i] = T(0);
    }
    if (n <= 0) return;
    T off = T(0);
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) off += std::abs(a[i * n + j]);
    // Measured after a whole sweep because a later rotation can refill an entry that an earlier
    // one set to zero. Even a diagonal matrix passes through one sweep, which then changes
    // nothing.
    if (off == T(0)) return;
    if (sweep + 1 == kMaxSweeps) throwError<MathError>(where, "Maximum number of iterations reached");
  }
}

// ---- LU decomposition

const char* const kLuDecomp = "int SquareMatrix<T>::luDecomp(...)";
const char* const kSingular = "This matrix is singular";
// An absolute bound on the pivot, not relative to its row: a 1 x 1 matrix holding 1e-6 counts as
// singular. det and inverse apply it through decomposeCopy, while luDecomp takes its threshold
// from the caller.
constexpr long double kPivotThreshold = 2.384185791015625e-6L;

// The reciprocal of each row's largest magnitude; false for a row of zeros (and NaNs).
template <class T>
bool rowScales(const Matrix<T>& m, T* scale) {
  const int n = m.getSize1();
  for (int i = 0; i < n; ++i) {
    const T* row = m[i].data();
    T largest = T(0);
    // A NaN fails the comparison and is passed over, so it does not become a scale. The row (2,
    // -8, 4) gets the scale 1 / 8 = 0.125.
    for (int j = 0; j < n; ++j)
      if (std::abs(row[j]) > largest) largest = std::abs(row[j]);
    if (largest == T(0)) return false;
    scale[i] = T(1) / largest;
  }
  return true;
}

// Column-major n x n storage: element (i, j) at a[j * n + i].
template <class T>
void toColumns(const Matrix<T>& m, T* a) {
  const std::size_t n = m.getSize1();
  for (std::size_t i = 0; i < n; ++i) {
    const T* row = m[i].data();
    for (std::size_t j = 0; j < n; ++j) a[j * n + i] = row[j];
  }
}

// The reverse of toColumns. After a successful crout the matrix holds the multipliers below the
// diagonal and the upper factor on and above it.
template <class T>
void fromColumns(const T* a, Matrix<T>& m) {
  const std::size_t n = m.getSize1();
  for (std::size_t i = 0; i < n; ++i) {
    T* row = m[i].data();
    for (std::size_t j = 0; j < n; ++j) row[j] = a[j * n + i];
  }
}

// Crout's decomposition, column by column, of the column-major matrix a whose row scales are
// given: each element is reduced by its products in increasing order and the pivot is the
// candidate of largest scaled magnitude (the later row among equals). Returns the column whose
// pivot is null (magnitude at most threshold, or no candidate that is a number), or -1 with
// parity set. The columns are contiguous, so every reduction runs along the storage.
template <class T>
int crout(T* a, int n, T* scale, int* interchanges, T threshold, int& parity) {
  int exchanges = 0;
  for (int j = 0; j < n; ++j) {
    T* column = a + std::size_t(j) * n;
    // The columns before j are final. Taking them in order makes column[k] a finished element of
    // the upper factor before it reduces the rows below k; what remains from row j down are the
    // pivot candidates.
    for (int k = 0; k < j; ++k) {
      const T u = column[k];
      const T* factors = a + std::size_t(k) * n;
      for (int i = k + 1; i < n; ++i) column[i] = column[i] - u * factors[i];
    }
    T largest = T(0);
    int pivot = -1;
    for (int i = j; i < n; ++i) {
      const T candidate = std::abs(column[i]) * scale[i];
      // NaN fails this test, so pivot stays -1 when the column offers no number. A candidate of 0
      // passes and is left to the threshold test below.
      if (candidate >= largest) {
        largest = candidate;
        pivot = i;
      }
    }
    if (pivot < 0) return j;
    if (pivot != j) {
      // Whole rows change places, with the multipliers already stored on the left and the columns
      // still to be reduced, so that both factors describe the same row order.
      for (std::size_t c = 0; c < std::size_t(n); ++c) std::swap(a[c * n + pivot], a[c * n + j]);
      // Row j is settled now and its scale is not read again, so the old scale only has to follow
      // the row that moved down.
      scale[pivot] = scale[j];
      ++exchanges;
    }
    interchanges[j] = pivot;
    if (std::abs(column[j]) <= threshold) return j;
    // Division follows the threshold test, so a null pivot does not become a divisor. For the rows
    // (1, 2) and (3, 4), the candidates 0.5 and 0.75 bring up the second row, the multiplier is
    // 1/3 and the next pivot 2 - 4/3 = 2/3. One exchange gives parity -1.
    for (int i = j + 1; i < n; ++i) column[i] = column[i] / column[j];
  }
  parity = exchanges % 2 ? -1 : 1;
  return -1;
}

// The decomposition of a copy of m into the column-major a; false when m is singular.
template <class T>
bool decomposeCopy(const Matrix<T>& m, T* a, int* interchanges, int& parity) {
  const int n = m.getSize1();
  Scratch<T> scale(n);
  // The scales come first, so a row with no nonzero number is rejected before a or interchanges is
  // written.
  if (!rowScales(m, scale.data())) return false;
  toColumns(m, a);
  return crout(a, n, scale.data(), interchanges, T(kPivotThreshold), parity) < 0;
}

// Forward and back substitution of the width right-hand sides held as the columns of the
// n x width row-major block b; lu(i, k) reads the factors. Each element's sums run in
// increasing index order, one right-hand side after the other in the inner loop.
template <class T, class Factors>
void substitute(const Factors& lu, int n, const int* interchanges, T* b, int width) {
  for (int i = 0; i < n; ++i) {
    T* bi = b + std::size_t(i) * width;
    T* bq = b + std::size_t(interchanges[i]) * width;
    // The exchanges are replayed in the order crout made them. interchanges[i] is at least i, so
    // rows that are already reduced stay in place.
    for (int c = 0; c < width; ++c) std::swap(bi[c], bq[c]);
    // The lower factor has an implied diagonal of ones, which is why this pass does not divide.
    for (int k = 0; k < i; ++k) {
      const T factor = lu(i, k);
      const T* bk = b + std::size_t(k) * width;
      for (int c = 0; c < width; ++c) bi[c] = bi[c] - factor * bk[c];
    }
  }
  // With the factors of (1, 2), (3, 4) and b = (5, 11), the forward pass leaves (11, 4/3). Row 1
  // then gives (4/3) / (2/3) = 2 and row 0 gives (11 - 4 * 2) / 3 = 1.
  for (int i = n - 1; i >= 0; --i) {
    T* bi = b + std::size_t(i) * width;
    for (int k = i + 1; k < n; ++k) {
      const T factor = lu(i, k);
      const T* bk = b + std::size_t(k) * width;
      for (int c = 0; c < width; ++c) bi[c] = bi[c] - factor * bk[c];
    }
    const T pivot = lu(i, i);
    for (int c = 0; c < width; ++c) bi[c] = bi[c] / pivot;
  }
}

// ---- Tridiagonal solvers

const char* const kTridiagSolve = "void SquareMatrix<T>::tridiagSolve(...)";
const char* const kTridiagInverse = "void SquareMatrix<T>::tridiagInverse(...)";
const char* const kCyclicSolve = "void SquareMatrix<T>::cyclicTridiagSolve(...)";

// The bound is absolute, whatever the size of the other elements. NaN compares false, so it is not
// reported as a null pivot and spreads into the result.
template <class T>
bool isNullPivot(T pivot) {
  return std::abs(pivot) <= Vector<T>::epsilon();
}

}  // namespace

template <class T>
void SquareMatrix<T>::eigenJacobi(Vector<T>& values, SquareMatrix<T>& vectors, bool sort) const {
  static const char* const where = "SquareMatrix<T> SquareMatrix<T>::eigenJacobi(...) const";
  if constexpr (!isReal<T>) {
    refuseType<T>(where);
  } else {
    const int n = this->size1;
    // The diagonal and the upper triangle are copied before values and vectors are resized, so
    // vectors may be this matrix itself. The clamps keep a negative order from becoming a huge
    // unsigned size.
    Scratch<T> upper(std::size_t(std::max(n, 0)) * std::max(n, 0));
    T* a = upper.data();
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) a[i * n + j] = (*this)(i, j);
    Scratch<T> diagonal(std::max(n, 0));
    for (int i = 0; i < n; ++i) diagonal.data()[i] = (*this)(i, i);
    values.setSize(n);
    vectors.setIdentity(n);
    std::copy_n(diagonal.data(), std::max(n, 0), values.data());
    jacobiSweeps(a, n, values.data(), vectors, where);
    if (sort) eigenSort(values, vectors);
  }
}

template <class T>
Vector<T> SquareMatrix<T>::eigenValues(bool sort) const {
  Vector<T> values;
  SquareMatrix<T> vectors;
  // The eigenvectors are computed as well and then dropped, so a caller that needs both does the
  // work once by calling eigenJacobi directly.
  eigenJacobi(values, vectors, sort);
  return values;
}

template <class T>
void SquareMatrix<T>::jacobiRotate(int i, int j, int k, int l, T s, T tau) {
  jacobiPair((*this)(i, j), (*this)(k, l), s, tau);
}

template <class T>
void SquareMatrix<T>::eigenSort(Vector<T>& values, SquareMatrix<T>& vectors) {
  const int m = values.getSize();
  const int n = vectors.getSize1();
  if (m > n)
    throwError<SizeError>("void SquareMatrix<T>::eigenSort(Vector<T>&,SquareMatrix<T>&)",
                          "More eigenvalues than eigenvectors");
  // A selection sort, which exchanges columns at most once per position. When there are fewer
  // values than columns, the columns from m on stay where they are.
  for (int i = 0; i < m; ++i) {
    int k = i;
    for (int j = i + 1; j < m; ++j)
      if (values[j] > values[k]) k = j;
    if (k == i) continue;
    std::swap(values[i], values[k]);
    for (int r = 0; r < n; ++r) {
      T* row = vectors[r].data();
      std::swap(row[i], row[k]);
      // Exchanging two columns flips the sign of the determinant and negating one restores it; a
      // negated eigenvector is still an eigenvector. Values (1, 3, 2) become (3, 1, 2) and then
      // (3, 2, 1), and the columns end as v1, v2, v0, with v0 negated twice.
      row[k] = ElementArithmetic<T>::neg(row[k]);
    }
  }
}

template <class T>
int SquareMatrix<T>::luDecomp(Vector<int>& interchanges, T threshold) {
  if constexpr (!isReal<T>) {
    refuseType<T>(kLuDecomp);
  } else {
    const int n = this->size1;
    interchanges.setSize(n);
    if (n <= 0) return 1;
    Scratch<T> scale(n);
    if (!rowScales(*this, scale.data())) throwError<MathError>(kLuDecomp, kSingular);
    Scratch<T> a(std::size_t(n) * n);
    toColumns(*this, a.data());
    int parity = 1;
    const int failed = crout(a.data(), n, scale.data(), interchanges.data(), threshold, parity);
    // Written back before the failure test, so after a null pivot the matrix holds partly reduced
    // elements. A zero row, by contrast, throws above with the elements unchanged.
    fromColumns(a.data(), *this);
    if (failed >= 0) throwError<MathError>(kLuDecomp, kSingular);
    return parity;
  }
}

template <class T>
void SquareMatrix<T>::luSolve(Vector<T>& b, const Vector<int>& interchanges) const {
  if constexpr (!isReal<T>) {
    refuseType<T>("void SquareMatrix<T>::luSolve(...) const");
  } else {
    // This matrix must hold the factors from luDecomp, together with the interchanges of that same
    // call. No lengths are compared here, so b and interchanges each need size1 elements.
    const auto factors = [this](int i, int k) { return (*this)(i, k); };
    substitute(factors, this->size1, interchanges.data(), b.data(), 1);
  }
}

template <class T>
T SquareMatrix<T>::det() const {
  if constexpr (!isReal<T>) {
    refuseType<T>(kLuDecomp);
  } else {
    const int n = this->size1;
    if (n <= 0) return T(1);
    Scratch<T> a(std::size_t(n) * n);
    Scratch<int> interchanges(n);
    int parity = 1;
    if (!decomposeCopy(*this, a.data(), interchanges.data(), parity)) return T(0);
    // Each row exchange flips the sign, so the product starts from the parity. For (1, 2), (3, 4)
    // it is -1 * 3 * 2/3 = -2. The diagonal index i * n + i is the same in row-major and
    // column-major order.
    T product = T(parity);
    for (std::size_t i = 0; i < std::size_t(n); ++i) product = product * a.data()[i * n + i];
    return product;
  }
}

template <class T>
SquareMatrix<T> SquareMatrix<T>::inverse() const {
  if constexpr (!isReal<T>) {
    refuseType<T>(kLuDecomp);
  } else {
    const int n = this->size1;
    SquareMatrix<T> result(n);
    if (n <= 0) return result;
    Scratch<T> a(std::size_t(n) * n);
    Scratch<int> interchanges(n);
    int parity = 1;
    // det turns this outcome into 0, but no inverse can be returned, so it throws. The error
    // carries luDecomp as its place and this method as an added call.
    if (!decomposeCopy(*this, a.data(), interchanges.data(), parity)) {
      MathError error;
      error.setWhere(kLuDecomp);
      error.setWhat(kSingular);
      error.addCall("SquareMatrix<T> SquareMatrix<T>::inverse() const");
      throw error;
    }
    const T* lu = a.data();
    const auto factors = [lu, n](int i, int k) { return lu[std::size_t(k) * n + i]; };
    // The unit vectors are solved for a block of columns at a time.
    constexpr int block = 16;
    Scratch<T> columns(std::size_t(n) * block);
    T* x = columns.data();
    for (int c0 = 0; c0 < n; c0 += block) {
      // The last block may be narrower: order 20 is solved with widths 16 and 4. The width is also
      // the row stride of x, as substitute expects.
      const int width = std::min(block, n - c0);
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < width; ++c) x[r * width + c] = T(r == c0 + c ? 1 : 0);
      substitute(factors, n, interchanges.data(), x, width);
      for (int r = 0; r < n; ++r) std::copy_n(x + r * width, width, result[r].data() + c0);
    }
    return result;
  }
}

template <class T>
void SquareMatrix<T>::tridiagSolve(Vector<T>& x, const Vector<T>& d, const Vector<T>& u,
                                   const Vector<T>& l) {
  if constexpr (!isReal<T>) {
    refuseType<T>(kTridiagSolve);
  } else {
    const int n = d.getSize();
    if (n <= 0) return;
    Scratch<T> ratios(n - 1);
    T* g = ratios.data();
    T b = d[0];
    if (isNullPivot(b)) throwError<MathError>(kTridiagSolve, "Null pivoting element found.");
    x[0] = x[0] / b;
    // Elimination leaves ones on the diagonal and g above it. For d = (2, 2), u = l = (1) and x =
    // (3, 3): x[0] = 1.5, g[0] = 0.5, b = 1.5 and x[1] = 1; the backward pass then gives x[0] =
    // 1.5 - 0.5 = 1. If a later pivot is null, x is already partly overwritten.
    for (int i = 0; i < n - 1; ++i) {
      g[i] = u[i] / b;
      b = d[i + 1] - l[i] * g[i];
      if (isNullPivot(b)) throwError<MathError>(kTridiagSolve, "Null pivoting element found.");
      x[i + 1] = (x[i + 1] - l[i] * x[i]) / b;
    }
    for (int i = n - 2; i >= 0; --i) x[i] = x[i] - g[i] * x[i + 1];
  }
}

template <class T>
void SquareMatrix<T>::tridiagInverse(SquareMatrix<T>& inverse, const Vector<T>& d,
                                     const Vector<T>& u, const Vector<T>& l) {
  if constexpr (!isReal<T>) {
    refuseType<T>(kTridiagInverse);
  } else {
    const int n = std::max(d.getSize(), 0);
    inverse.setSize(n, n, false);
    if (n == 0) return;
    Scratch<T> work(2 * std::size_t(n));
    T* r = work.data();
    T* g = r + n;
    static const char* const nullPivot = "Null pivoting element found. Try another inversion method.";
    r[0] = d[0];
    if (isNullPivot(r[0])) throwError<Exception>(kTridiagInverse, nullPivot);
    // The elimination of tridiagSolve, with the pivots kept in r as well, because each column of
    // the inverse reuses them.
    for (int i = 0; i < n - 1; ++i) {
      g[i] = u[i] / r[i];
      r[i + 1] = d[i + 1] - l[i] * g[i];
      if (isNullPivot(r[i + 1])) throwError<Exception>(kTridiagInverse, nullPivot);
    }
    SquareMatrix<T>& m = inverse;
    for (int c = 0; c < n; ++c) {
      m(c, c) = T(1) / r[c];
      for (int j = c + 1; j < n; ++j) m(j, c) = (-m(j - 1, c) * l[j - 1]) / r[j];
      // The backward pass covers the rows above c too. For d = (2, 2) and u = l = (1), column 0
      // goes from (1/2, -1/3) to (2/3, -1/3).
      for (int j = n - 2; j >= 0; --j) m(j, c) = m(j, c) - m(j + 1, c) * g[j];
      // Clears the next column above its diagonal, where its unit vector has zeros; the backward
      // pass reads those elements before it writes them.
      if (c < n - 1)
        for (int j = 0; j <= c; ++j) m(j, c + 1) = T(0);
    }
  }
}

template <class T>
void SquareMatrix<T>::cyclicTridiagSolve(Vector<T>& x, const Vector<T>& d, const Vector<T>& u,
                                         const Vector<T>& l, T alpha, T beta) {
  if constexpr (!isReal<T>) {
    refuseType<T>(kCyclicSolve);
  } else {
    static const char* const singular = "Singular cyclic tridiagonal matrix.";
    const int n = d.getSize();
    if (n <= 0) return;
    if (n == 1) {
      // Both corners fall on the single element.
      const T pivot = d[0] + alpha + beta;
      if (isNullPivot(pivot)) throwError<MathError>(kCyclicSolve, singular);
      x[0] = x[0] / pivot;
      return;
    }
    // Sherman-Morrison: A = B + w v^T with the corners folded into the ends of B's diagonal.
    const T gamma = -d[0];
    const T ratio = beta / gamma;
    Vector<T> bb(d);
    // With w = (gamma, 0, ..., alpha) and v = (1, 0, ..., beta / gamma), the first element becomes
    // d[0] - gamma = 2 d[0] and the last loses alpha beta / gamma. For d[0] = 4 and alpha = beta =
    // 1 the ratio is -0.25, so the last grows by 0.25. A zero d[0] stays zero and tridiagSolve
    // rejects it as a null pivot.
    bb[0] = d[0] + d[0];
    bb[n - 1] = bb[n - 1] - ratio * alpha;
    tridiagSolve(x, bb, u, l);
    Vector<T> z(n);
    z.setZeros();
    z[0] = gamma;
    z[n - 1] = alpha;
    tridiagSolve(z, bb, u, l);
    // After the two solves x holds B^-1 times the right-hand side and z holds B^-1 w, so h is 1 +
    // v^T z. A null h means that the full matrix is singular even though B could be solved.
    const T h = T(ratio * z[n - 1] + (z[0] + 1.0));
    if (isNullPivot(h)) throwError<MathError>(kCyclicSolve, singular);
    const T f = (ratio * x[n - 1] + x[0]) / h;
    for (int i = 0; i < n; ++i) x[i] = x[i] - f * z[i];
  }
}

// The member templates are defined in this source file, so other sources can link only to what is
// instantiated here; a new member needs a line in one of these macros. This first group is the
// part given to all element types.
#define VELLORA_SQUARE_MATRIX_STORAGE(T)                          \
  template SquareMatrix<T>::SquareMatrix();                       \
  template SquareMatrix<T>::~SquareMatrix();                      \
  template void SquareMatrix<T>::setSize(int, int, bool);
VELLORA_FOR_EACH_ELEMENT_TYPE(VELLORA_SQUARE_MATRIX_STORAGE)
#undef VELLORA_SQUARE_MATRIX_STORAGE

#define VELLORA_SQUARE_MATRIX(T)                                                              \
  template SquareMatrix<T>::SquareMatrix(int);                                                \
  template SquareMatrix<T>::SquareMatrix(const Matrix<T>&);                                   \
  template SquareMatrix<T>::SquareMatrix(const Quaternion<T>&, bool);                         \
  template void SquareMatrix<T>::setSize(int, bool);                                          \
  template int SquareMatrix<T>::getSize() const;                                              \
  template void SquareMatrix<T>::setZeros(int);                                               \
  template void SquareMatrix<T>::setOnes(int);                                                \
  template void SquareMatrix<T>::setIdentity(int);                                            \
  template void SquareMatrix<T>::setIdentity();                                               \
  template void SquareMatrix<T>::setHilbert(int);                                             \
  template void SquareMatrix<T>::setDiagonal(T);                                              \
  template void SquareMatrix<T>::setDiagonal(const Vector<T>&);                               \
  template void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>&, const Vector<T>&);      \
  template void SquareMatrix<T>::setLowerBidiagonal(const Vector<T>&, const Vector<T>&);      \
  template void SquareMatrix<T>::setTridiagonal(const Vector<T>&, const Vector<T>&,           \
                                                const Vector<T>&);                            \
  template void SquareMatrix<T>::pasteDiagonal(const Vector<T>&);                             \
  template void SquareMatrix<T>::pasteUpperDiagonal(const Vector<T>&);                        \
  template void SquareMatrix<T>::pasteUpperDiagonal2(const Vector<T>&);                       \
  template void SquareMatrix<T>::pasteLowerDiagonal(const Vector<T>&);                        \
  template void SquareMatrix<T>::pasteLowerDiagonal2(const Vector<T>&);                       \
  template Vector<T> SquareMatrix<T>::diagonal() const;                                       \
  template Vector<T> SquareMatrix<T>::upperDiagonal() const;                                  \
  template Vector<T> SquareMatrix<T>::lowerDiagonal() const;                                  \
  template T SquareMatrix<T>::trace() const;                                                  \
  template bool SquareMatrix<T>::isSymmetrical() const;                                       \
  template bool SquareMatrix<T>::isAntiSymmetrical() const;                                   \
  template bool SquareMatrix<T>::isRHSystem() const;
VELLORA_SQUARE_MATRIX(int)
VELLORA_SQUARE_MATRIX(float)
VELLORA_SQUARE_MATRIX(double)
VELLORA_SQUARE_MATRIX(long double)
#undef VELLORA_SQUARE_MATRIX

#define VELLORA_SQUARE_MATRIX_DECOMPOSITION(T)                                               \
  template void SquareMatrix<T>::eigenJacobi(Vector<T>&, SquareMatrix<T>&, bool) const;      \
  template Vector<T> SquareMatrix<T>::eigenValues(bool) const;                               \
  template void SquareMatrix<T>::jacobiRotate(int, int, int, int, T, T);                     \
  template void SquareMatrix<T>::eigenSort(Vector<T>&, SquareMatrix<T>&);                    \
  template int SquareMatrix<T>::luDecomp(Vector<int>&, T);                                   \
  template void SquareMatrix<T>::luSolve(Vector<T>&, const Vector<int>&) const;              \
  template T SquareMatrix<T>::det() const;                                                   \
  template SquareMatrix<T> SquareMatrix<T>::inverse() const;                                 \
  template void SquareMatrix<T>::tridiagSolve(Vector<T>&, const Vector<T>&, const Vector<T>&, \
                                              const Vector<T>&);                             \
  template void SquareMatrix<T>::tridiagInverse(SquareMatrix<T>&, const Vector<T>&,          \
                                                const Vector<T>&, const Vector<T>&);         \
  template void SquareMatrix<T>::cyclicTridiagSolve(Vector<T>&, const Vector<T>&,            \
                                                    const Vector<T>&, const Vector<T>&, T, T);
VELLORA_SQUARE_MATRIX_DECOMPOSITION(int)
VELLORA_SQUARE_MATRIX_DECOMPOSITION(float)
VELLORA_SQUARE_MATRIX_DECOMPOSITION(double)
VELLORA_SQUARE_MATRIX_DECOMPOSITION(long double)
#undef VELLORA_SQUARE_MATRIX_DECOMPOSITION
