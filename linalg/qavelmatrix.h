// A dense matrix of one arithmetic element type, held as an array of row vectors.
// Contiguous storage (isOwner() true) keeps every element in one owned row-major block and the
// rows are shallow views on it; per-row storage gives every row an allocation of its own.
// Copies are deep; new storage is never initialised; indexes are never range-checked.
#pragma once

#include "linalg/qavelvector.h"

template <class T>
class SquareMatrix;

// The sort record of sortRows: a row index within the sorted range and the address of that
// row's key. Records order by key value, a NaN key after every other key.
template <class T>
struct __SortRowData {
  int row;
  const T* key;

  bool operator<(const __SortRowData& other) const;
  bool operator==(const __SortRowData& other) const;
};

template <class T>
class Matrix {
 public:
  // Storage and lifecycle.
  Matrix();
  Matrix(int n, int p, bool contiguous = false);
  Matrix(const Matrix& m);
  Matrix(Matrix&& m) noexcept;
  // A one-row matrix holding v when asRow is true, a one-column matrix otherwise.
  Matrix(const Vector<T>& v, bool asRow);
  virtual ~Matrix();

  // Releases the storage and leaves the empty 0 x 0 matrix with per-row storage.
  void clear();
  // Nothing when the sizes are unchanged (the storage mode stays); otherwise rebuilds the
  // storage n x p in the mode that the flag names, elements not initialised. Contiguous storage
  // of rows with a negative number of columns throws std::bad_array_new_length, leaving the
  // new sizes and empty rows.
  virtual void setSize(int n, int p, bool contiguous = false);
  // setSize(size[0], size[1], false).
  void setSize(const Vector<int>& size);
  void getSize(int& n, int& p) const;
  // size1 for 1, size2 for 2, 0 for any other dimension.
  int getSize(int dimension) const;
  int getSize1() const { return size1; }
  int getSize2() const { return size2; }
  Vector<int> getSize() const;
  bool isOwner() const { return owner; }

  Matrix& operator=(const Matrix& m);
  // Exchanges the contents of the two matrices in constant time.
  void swap(Matrix& m);

  // Element, row, column and block access.
  Vector<T>& operator[](int i) { return rows[i]; }
  const Vector<T>& operator[](int i) const { return rows[i]; }
  T& operator()(int i, int j) { return rows[i].data()[j]; }
  const T& operator()(int i, int j) const { return rows[i].data()[j]; }
  T& operator()(const Vector<int>& index) { return (*this)(index[0], index[1]); }
  const T& operator()(const Vector<int>& index) const { return (*this)(index[0], index[1]); }

  Vector<T> getRow(int i) const;
  Vector<T> getColumn(int j) const;
  // v is resized to size1 (a shallow v must already have that size) and receives column j.
  void getColumn(Vector<T>& v, int j) const;
  void setRow(int i, const Vector<T>& v);
  void setColumn(int j, const Vector<T>& v);
  void swapRows(int i, int k);
  // Writes m into the block whose top-left element is (i, j).
  void paste(int i, int j, const Matrix& m);
  // The block of rows i1..i2 and columns j1..j2, all inclusive.
  Matrix copy(int i1, int i2, int j1, int j2) const;
  Matrix transpose() const;
  // The rows one after another.
  Vector<T> cat() const;
  // Conversion between int, float, double and long double (to another of the four).
  template <class U>
  Matrix<U> toType() const;

  void fill(T x);
  void setZeros();
  void setOnes();
  // Resize through the virtual setSize (per-row storage when the sizes change), then fill.
  void setZeros(int n, int p);
  void setOnes(int n, int p);
  // Every element a becomes f(a), in row-major order.
  void apply(T (*f)(T));

  // Element-wise arithmetic and comparison; results take this matrix's storage mode.
  Matrix operator+(const Matrix& m) const;
  Matrix operator-(const Matrix& m) const;
  void operator+=(const Matrix& m);
  void operator-=(const Matrix& m);
  Matrix pointwiseProduct(const Matrix& m) const;
  Matrix operator-() const;
  bool operator==(const Matrix& m) const;
  bool operator!=(const Matrix& m) const;

  // Products, each element summed in increasing inner index in T, and scalar arithmetic.
  Matrix operator*(const Matrix& m) const;
  void operator*=(const Matrix& m);
  Vector<T> operator*(const Vector<T>& v) const;
  Matrix operator+(T x) const;
  Matrix operator-(T x) const;
  Matrix operator*(T x) const;
  Matrix operator/(T x) const;
  void operator+=(T x);
  void operator-=(T x);
  void operator*=(T x);
  void operator/=(T x);

  // Statistics: one entry per row, or over all elements.
  Vector<T> min() const;
  Vector<T> max() const;
  Vector<T> sum() const;
  Vector<T> prod() const;
  Vector<T> mean() const;
  Vector<T> var() const;
  Vector<T> std() const;
  T mean2() const;
  T var2() const;
  T std2() const;
  // The sum of the squares of all elements.
  T snorm() const;
  // {smallest, largest} element of the whole matrix.
  Vector<T> range() const;
  // Counts of all elements in bins of the given width from the origin; bin 0 takes everything
  // below the origin, the last bin everything beyond (and NaN). SizeError unless
  // 1 <= bins <= INT_MAX.
  Vectorui histogram(T origin, T width, unsigned int bins) const;

  // Reorders whole rows so that the key column is non-decreasing (NaN keys last); the ranged
  // form sorts the rows between the two bounds, both included, given in either order.
  void sortRows(int column);
  void sortRows(int first, int last, int column);

  // --- Decompositions and solvers ---
  // The reflection H = I - beta v v^T applied in place from the left (v of size1 elements) or
  // from the right (v of size2 elements) to the whole matrix, or to the block of rows i1..i2
  // and columns j1..j2 (v of i2 - i1 + 1 or j2 - j1 + 1 elements).
  void leftHouseholderTransform(const Vector<T>& v, T beta);
  void rightHouseholderTransform(const Vector<T>& v, T beta);
  void leftHouseholderTransform(const Vector<T>& v, T beta, int i1, int i2, int j1, int j2);
  void rightHouseholderTransform(const Vector<T>& v, T beta, int i1, int i2, int j1, int j2);
  // The rotation (c, s) with s a + c b = 0 and c^2 + s^2 = 1; refused by bool and the
  // integer types wider than a char.
  static void givens(T& c, T& s, T a, T b);
  // Rows (columns) i and k, x and y, become c x - s y and s x + c y.
  void leftGivensRotate(const T& c, const T& s, int i, int k);
  void rightGivensRotate(const T& c, const T& s, int i, int k);
  // Overwrites this n x p matrix (n >= p) with the upper bidiagonal U A V; U (n x n) and
  // V (p x p) receive the orthogonal factors unless null. Floating element types only.
  void householderBidiag(SquareMatrix<T>* U, SquareMatrix<T>* V);
  // The singular values of this n x p matrix (n >= p), non-negative, in diagonal order (not
  // sorted), with U A V = diag(values) when the factors are asked for: the left vectors are
  // the rows of U, the right vectors the columns of V. MathError for non-finite elements.
  Vector<T> svd(SquareMatrix<T>* U, SquareMatrix<T>* V) const;
  // The pseudo-inverse (p x n) and the least-squares, minimum-norm solution of A x = b;
  // singular values below (max value) n epsilon() count as zero.
  Matrix pinverse() const;
  Vector<T> solve(const Vector<T>& b) const;
  // --- end of decompositions and solvers ---

 protected:
  int size1;
  int size2;
  Vector<T>* rows;
  bool owner;

 private:
  void sortRowRange(int lo, int n, int column);
};
