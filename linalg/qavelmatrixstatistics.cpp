// Per-row and whole-matrix statistics and the histogram of Matrix<T>.
#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "linalg/qavelmatrix.h"

namespace {

// The whole-matrix mean, variance and deviation exist for the floating types and, with 8-bit
// accumulators, for char and unsigned char.
template <class T>
constexpr bool hasWholeStatistics =
    std::is_floating_point_v<T> || std::is_same_v<T, char> || std::is_same_v<T, unsigned char>;

// total / count: in T for the floating types, by truncating int division for the 8-bit ones.
template <class T>
T divideByCount(T total, int count) {
  // The count must not be zero; mean2 and var2 test hasElements first. An 8-bit total of -7 over 2
  // elements gives -3, rounded toward zero.
  if constexpr (std::is_floating_point_v<T>)
    return total / T(count);
  else
    return T(int(total) / count);
}

// A matrix can have rows but no columns, so both sizes are tested before anything divides by the
// element count or reads rows[0].
bool hasElements(int size1, int size2) {
  return size1 > 0 && size2 > 0;
}

// Calls the given Vector member on each row and stores the answer at that row's index. With no
// rows the result is an empty vector; a row without columns gets whatever the Vector member
// returns for it.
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
    // Row sums are added first, then their total is divided: rows (1, 2) and (3, 4) give 3 and 7,
    // then 10 / 4, which is 2.5 in double and 2 in char.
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
    // For the 8-bit types this mean is already truncated, so the deviations below are taken from
    // the truncated value.
    const T m = mean2();
    T squares = T(0);
    for (int i = 0; i < size1; ++i) {
      const T* row = rows[i].data();
      for (int j = 0; j < size2; ++j) {
        const T d = A::sub(row[j], m);
        squares = A::add(squares, A::mul(d, d));
      }
    }
    // Divides by the number of elements, not by one less: 1, 2, 3, 4 in double have squared
    // deviations summing to 5 and a variance of 1.25.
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
  // Each row's product with itself is its sum of squares, so rows (1, 2) and (3, 4) add 5 and 25
  // to give 30. An empty matrix gives 0.
  for (int i = 0; i < size1; ++i) squares = ElementArithmetic<T>::add(squares, rows[i].scalarProduct(rows[i]));
  return squares;
}

template <class T>
Vector<T> Matrix<T>::range() const {
  if (!hasElements(size1, size2))
    throwError<SizeError>("Vector<T> Matrix<T>::range() const", "This matrix is empty.");
  // Row 0 seeds the result, which is why an empty matrix has to be refused above. Index 0 holds
  // the smallest value and index 1 the largest, and later rows only widen the pair.
  Vector<T> r = rows[0].range();
  for (int i = 1; i < size1; ++i) {
    const Vector<T> q = rows[i].range();
    if (q[1] > r[1]) r[1] = q[1];
    if (q[0] < r[0]) r[0] = q[0];
  }
  return r;
}

// The bins of Vector<T>::histogram, counted over the whole block at once in contiguous storage
// and added up row by row otherwise.
template <class T>
Vectorui Matrix<T>::histogram(T origin, T width, unsigned int bins) const {
  // Checked while still unsigned, because the count is narrowed to int next.
  if (bins < 1 || bins > unsigned(INT_MAX))
    throwError<SizeError>("Vectorui Matrix<T>::histogram(...) const",
                          "The number of bins must lie between 1 and 2147483647");
  const int n = int(bins);
  // The product is formed in long long so that the test itself cannot overflow: 50000 x 50000 is
  // above INT_MAX and is counted by rows instead.
  if (owner && hasElements(size1, size2) && (long long)size1 * size2 <= INT_MAX) {
    // A read-only view of the block.
    const Vector<T> all(size1 * size2, const_cast<T*>(rows[0].data()));
    return all.histogram(origin, width, n);
  }
  Vectorui counts(n);
  // The row counts are accumulated with +=, so the bins must start at zero.
  counts.setZeros();
  // Every row uses the same origin, width and number of bins, so equal indexes mean the same
  // interval and can be added.
  for (int i = 0; i < size1; ++i) counts += rows[i].histogram(origin, width, n);
  return counts;
}

// The member templates are defined in this source file, so other translation units can link only
// to the instantiations listed here; a new statistic needs its own line.
#define VELLORA_MATRIX_STATISTICS(T)                                   \
  template Vector<T> Matrix<T>::min() const;                           \
  template Vector<T> Matrix<T>::max() const;                           \
  template Vector<T> Matrix<T>::sum() const;                           \
  template Vector<T> Matrix<T>::prod() const;                          \
  template Vector<T> Matrix<T>::mean() const;                          \
  template Vector<T> Matrix<T>::var() const;                           \
  template Vector<T> Matrix<T>::std() const;                           \
  template T Matrix<T>::mean2() const;                                 \
  template T Matrix<T>::var2() const;                                  \
  template T Matrix<T>::std2() const;                                  \
  template T Matrix<T>::snorm() const;                                 \
  template Vector<T> Matrix<T>::range() const;                         \
  template Vectorui Matrix<T>::histogram(T, T, unsigned int) const;
VELLORA_FOR_EACH_ELEMENT_TYPE(VELLORA_MATRIX_STATISTICS)
#undef VELLORA_MATRIX_STATISTICS
