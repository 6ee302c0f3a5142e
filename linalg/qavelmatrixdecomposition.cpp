// Householder and Givens transforms, Householder bidiagonalisation, the singular value
// decomposition, the pseudo-inverse and least-squares solving of Matrix<T>.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/exception.h"
#include "core/matherror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "linalg/qavelmatrix.h"
#include "linalg/qavelsquarematrix.h"

namespace {

template <class T>
constexpr bool isReal = std::is_floating_point_v<T>;

// givens and pinverse run for the floating types and the two char types (pinverse then ends in
// the decomposition's refusal); the other types refuse them at once.
template <class T>
constexpr bool hasGivens =
    isReal<T> || std::is_same_v<T, char> || std::is_same_v<T, unsigned char>;

// Throws Kind with the message that the kind is created with.
template <class Kind>
[[noreturn]] void throwAt(const char* where) {
  Kind error;
  error.setWhere(where);
  throw error;
}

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
    throwAt<SizeError>("Matrix<T> Matrix<T>::leftHouseholderTransform(...)");
  reflectFromLeft(*this, v.data(), beta, 0, size1 - 1, 0, size2 - 1);
}

template <class T>
void Matrix<T>::rightHouseholderTransform(const Vector<T>& v, T beta) {
  if (v.getSize() != size2)
    throwAt<SizeError>("Matrix<T> Matrix<T>::rightHouseholderTransform(...)");
  reflectFromRight(*this, v.data(), beta, 0, size1 - 1, 0, size2 - 1, true);
}

template <class T>
void Matrix<T>::leftHouseholderTransform(const Vector<T>& v, T beta, int i1, int i2, int j1,
                                         int j2) {
  if (i2 - i1 + 1 != v.getSize())
    throwAt<SizeError>("Matrix<T> Matrix<T>::leftHouseholderTransform(...)");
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

#define VELLORA_MATRIX_DECOMPOSITION(T)                                                    \
  template void Matrix<T>::leftHouseholderTransform(const Vector<T>&, T);                  \
  template void Matrix<T>::rightHouseholderTransform(const Vector<T>&, T);                 \
  template void Matrix<T>::leftHouseholderTransform(const Vector<T>&, T, int, int, int, int); \
  template void Matrix<T>::rightHouseholderTransform(const Vector<T>&, T, int, int, int, int); \
  template void Matrix<T>::givens(T&, T&, T, T);                                           \
  template void Matrix<T>::leftGivensRotate(const T&, const T&, int, int);                 \
  template void Matrix<T>::rightGivensRotate(const T&, const T&, int, int);                \
  template void Matrix<T>::householderBidiag(SquareMatrix<T>*, SquareMatrix<T>*);          \
  template Vector<T> Matrix<T>::svd(SquareMatrix<T>*, SquareMatrix<T>*) const;             \
  template Matrix<T> Matrix<T>::pinverse() const;                                          \
  template Vector<T> Matrix<T>::solve(const Vector<T>&) const;
VELLORA_FOR_EACH_ELEMENT_TYPE(VELLORA_MATRIX_DECOMPOSITION)
#undef VELLORA_MATRIX_DECOMPOSITION
