#include "linalg/qavelsquarematrix.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "core/sizeerror.h"
#include "core/throwerror.h"

namespace {

// Throws the SizeError of a where-text that sets no message of its own.
[[noreturn]] void throwSizeError(const char* where) {
  throwError<SizeError>(where, SizeError().getWhat());
}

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
  if (m.getSize1() != m.getSize2()) throwSizeError("SquareMatrix<T>::SquareMatrix(const Matrix<T>&)");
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
  Matrix<T>::setSize(n, n, contiguous);
}

template <class T>
void SquareMatrix<T>::setSize(int n, bool contiguous) {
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
  setSize(homogeneous ? 4 : 3, false);
  if (homogeneous) {
    this->rows[3].fill(T(0));
    (*this)(3, 3) = T(1);
    for (int i = 0; i < 3; ++i) (*this)(i, 3) = T(0);
  }
  const T ww = A::mul(q.w, q.w), xx = A::mul(q.x, q.x), yy = A::mul(q.y, q.y), zz = A::mul(q.z, q.z);
  // 2 (a b + s c d), the off-diagonal form.
  auto twice = [](T a, T b, T c, T d, bool plus) {
    const T ab = A::mul(a, b), cd = A::mul(c, d);
    return A::mul(T(2), plus ? A::add(ab, cd) : A::sub(ab, cd));
  };
  SquareMatrix& r = *this;
  r(0, 0) = A::sub(A::sub(A::add(ww, xx), yy), zz);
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
  if constexpr (std::is_same_v<T, int>) {
    refuseType<T>("void SquareMatrix<T>::setHilbert(const int)");
  } else {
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
  if (d.getSize() != this->size1) throwSizeError("void SquareMatrix<T>::setDiagonal(const Vector<T>&)");
  Matrix<T>::setZeros();
  writeDiagonal(*this, 0, d);
}

template <class T>
void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>& d, const Vector<T>& e) {
  const int n = this->size1;
  if (d.getSize() != n || e.getSize() != n - 1)
    throwSizeError("void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>&, const Vector<T>&)");
  Matrix<T>::setZeros();
  writeDiagonal(*this, 0, d);
  writeDiagonal(*this, 1, e);
}

template <class T>
void SquareMatrix<T>::setLowerBidiagonal(const Vector<T>& d, const Vector<T>& e) {
  const int n = this->size1;
  if (d.getSize() != n || e.getSize() != n - 1)
    throwSizeError("void SquareMatrix<T>::setLowerBidiagonal(const Vector<T>&, const Vector<T>&)");
  Matrix<T>::setZeros();
  writeDiagonal(*this, 0, d);
  writeDiagonal(*this, -1, e);
}

template <class T>
void SquareMatrix<T>::setTridiagonal(const Vector<T>& d, const Vector<T>& u, const Vector<T>& l) {
  const int n = this->size1;
  if (d.getSize() != n || u.getSize() != n - 1 || l.getSize() != u.getSize())
    throwSizeError("void SquareMatrix<T>::setTridiagonal(...)");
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
  if (this->size1 <= 0) return T(0);
  T sum = (*this)(0, 0);
  for (int i = 1; i < this->size1; ++i) sum = ElementArithmetic<T>::add(sum, (*this)(i, i));
  return sum;
}

template <class T>
bool SquareMatrix<T>::isSymmetrical() const {
  for (int i = 1; i < this->size1; ++i)
    for (int k = 0; k < i; ++k)
      if (!((*this)(i, k) == (*this)(k, i))) return false;
  return true;
}

template <class T>
bool SquareMatrix<T>::isAntiSymmetrical() const {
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
  const Vector<T> w = column(0).vectorProduct(column(1));
  return column(2).scalarProduct(w) >= T(0);
}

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
