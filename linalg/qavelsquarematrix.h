// A dense matrix whose two sizes stay equal: every resize through the virtual setSize, and so
// every assignment, refuses unequal sizes. Storage, copies and access are those of Matrix<T>.
// The constructors from a size or a matrix, setSize(int, bool), getSize() and the special
// matrices exist for int, float, double and long double only.
#pragma once

#include "linalg/qavelmatrix.h"
#include "linalg/quaternion.h"

template <class T>
class SquareMatrix : public Matrix<T> {
 public:
  SquareMatrix();
  explicit SquareMatrix(int n);
  // SizeError when m is not square.
  SquareMatrix(const Matrix<T>& m);
  // The 3 x 3 rotation of q (scaled by its squared norm), or its 4 x 4 homogeneous form.
  SquareMatrix(const Quaternion<T>& q, bool homogeneous);
  SquareMatrix(const SquareMatrix& m) = default;
  SquareMatrix(SquareMatrix&& m) noexcept = default;
  SquareMatrix& operator=(const SquareMatrix& m) = default;
  ~SquareMatrix() override;

  using Matrix<T>::getSize;
  using Matrix<T>::setSize;
  using Matrix<T>::setZeros;
  using Matrix<T>::setOnes;
  using Matrix<T>::operator=;

  // SizeError when n differs from p.
  void setSize(int n, int p, bool contiguous = false) override;
  void setSize(int n, bool contiguous = false);
  // The order n.
  int getSize() const;

  // Special matrices; the builders with an order resize first (per-row storage when it changes).
  void setZeros(int n);
  void setOnes(int n);
  void setIdentity(int n);
  void setIdentity();
  // (i, j) = 1 / (i + j + 1) in double precision; resizes only for n > 0.
  void setHilbert(int n);
  void setDiagonal(T value);
  void setDiagonal(const Vector<T>& d);
  void setUpperBidiagonal(const Vector<T>& d, const Vector<T>& e);
  void setLowerBidiagonal(const Vector<T>& d, const Vector<T>& e);
  void setTridiagonal(const Vector<T>& d, const Vector<T>& u, const Vector<T>& l);

  // Overwrite one diagonal and keep every other element.
  void pasteDiagonal(const Vector<T>& v);
  void pasteUpperDiagonal(const Vector<T>& v);
  void pasteUpperDiagonal2(const Vector<T>& v);
  void pasteLowerDiagonal(const Vector<T>& v);
  void pasteLowerDiagonal2(const Vector<T>& v);

  Vector<T> diagonal() const;
  Vector<T> upperDiagonal() const;
  Vector<T> lowerDiagonal() const;
  T trace() const;
  bool isSymmetrical() const;
  // Off-diagonal part anti-symmetric and a zero diagonal.
  bool isAntiSymmetrical() const;
  // The three columns form a right-handed system (triple product not negative).
  bool isRHSystem() const;

  // --- Decompositions and solvers ---
  // Eigenvalues and unit eigenvectors (the columns of vectors, determinant +1) of this
  // symmetric matrix, of which the diagonal and the upper triangle are read; by decreasing
  // value when sort is true. MathError when the sweeps do not converge (non-finite elements).
  void eigenJacobi(Vector<T>& values, SquareMatrix& vectors, bool sort) const;
  Vector<T> eigenValues(bool sort) const;
  // With g = (i, j) and h = (k, l): (i, j) = g - s (h + g tau) and (k, l) = h + s (g - h tau).
  void jacobiRotate(int i, int j, int k, int l, T s, T tau);
  // Decreasing values; each exchange negates the eigenvector moved out of its place.
  static void eigenSort(Vector<T>& values, SquareMatrix& vectors);

  // Crout LU decomposition in place with implicit partial pivoting: returns the parity of the
  // row exchanges and records them in interchanges; MathError "This matrix is singular" for a
  // zero row or a pivot of magnitude at most threshold. luSolve then replaces b by the
  // solution of A x = b.
  int luDecomp(Vector<int>& interchanges, T threshold);
  void luSolve(Vector<T>& b, const Vector<int>& interchanges) const;
  // 0 for a matrix that the decomposition finds singular (pivots up to 2.384185791015625e-6).
  T det() const;
  SquareMatrix inverse() const;

  // Tridiagonal systems given by the diagonal d (n elements), the superdiagonal u and the
  // subdiagonal l (n - 1 elements each), solved without pivoting; the cyclic system adds alpha
  // at the bottom left and beta at the top right. x holds the right-hand side on entry.
  static void tridiagSolve(Vector<T>& x, const Vector<T>& d, const Vector<T>& u,
                           const Vector<T>& l);
  static void tridiagInverse(SquareMatrix& inverse, const Vector<T>& d, const Vector<T>& u,
                             const Vector<T>& l);
  static void cyclicTridiagSolve(Vector<T>& x, const Vector<T>& d, const Vector<T>& u,
                                 const Vector<T>& l, T alpha, T beta);
  // --- end of decompositions and solvers ---
};
