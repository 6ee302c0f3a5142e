// Per-row and whole-matrix statistics and the histogram of Matrix<T>.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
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

// The lower edge of bin b, in T: the integer types wrap at their width, bool is non-zero.
template <class T>
T binEdge(T origin, T step, int b) {
  if constexpr (std::is_floating_point_v<T>)
    return origin + T(b) * step;
  else if constexpr (std::is_same_v<T, bool>)
    return int(origin) + b * int(step) != 0;
  else
    return T(unsigned(origin) + unsigned(b) * unsigned(step));
}

// The bin of each element by the bisection rule of Vector<T>::histogram: the largest b whose
// lower edge is not above x (edge 0 is never compared); a NaN never compares below an edge, so
// it lands in the last bin. Where the edges grow with b (a positive finite step, and for the
// integer types no wrap-around up to the last edge) the bin is guessed from the quotient and
// corrected against the edges themselves, which gives the same bin without the bisection's
// unpredictable branches.
template <class T>
class BinFinder {
 public:
  BinFinder(T origin, T step, int bins)
      : origin(origin), step(step), bins(bins), increasing(edgesIncrease(origin, step, bins)) {}

  int operator()(T x) const {
    if (!increasing) return bisect(x);
    int b = guess(x);
    while (b + 1 < bins && !(binEdge(origin, step, b + 1) > x)) ++b;
    while (b > 0 && binEdge(origin, step, b) > x) --b;
    return b;
  }

 private:
  static bool edgesIncrease(T origin, T step, int bins) {
    if constexpr (std::is_floating_point_v<T>)
      return step > T(0) && std::isfinite(origin) && std::isfinite(step);
    else if constexpr (std::is_same_v<T, bool>)
      return false;
    else
      return step > T(0) &&
             (long long)(bins - 1) <= ((long long)std::numeric_limits<T>::max() - (long long)origin) / (long long)step;
  }

  int guess(T x) const {
    if constexpr (std::is_floating_point_v<T>) {
      const T q = (x - origin) / step;
      if (!(q < T(bins - 1))) return bins - 1;  // beyond the last edge, or NaN
      return q >= T(1) ? int(q) : 0;
    } else {
      const long long q = ((long long)x - (long long)origin) / (long long)step;
      return int(std::clamp(q, 0LL, (long long)(bins - 1)));
    }
  }

  int bisect(T x) const {
    int lo = 0;
    int hi = bins;
    while (hi > lo + 1) {
      const int mid = (lo + hi) / 2;
      if (binEdge(origin, step, mid) > x)
        hi = mid;
      else
        lo = mid;
    }
    return lo;
  }

  T origin;
  T step;
  int bins;
  bool increasing;
};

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

// Counts straight into the result, with the bin rule of Vector<T>::histogram.
template <class T>
Vectorui Matrix<T>::histogram(T origin, T width, unsigned int bins) const {
  if (bins < 1 || bins > unsigned(INT_MAX))
    throwError<SizeError>("Vectorui Matrix<T>::histogram(...) const",
                          "The number of bins must lie between 1 and 2147483647");
  Vectorui counts(static_cast<int>(bins));
  counts.setZeros();
  unsigned int* count = counts.data();
  const BinFinder<T> binOf(origin, width, int(bins));
  for (int i = 0; i < size1; ++i) {
    const T* row = rows[i].data();
    const int p = std::max(rows[i].getSize(), 0);
    for (int j = 0; j < p; ++j) ++count[binOf(row[j])];
  }
  return counts;
}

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
VELLORA_MATRIX_STATISTICS(bool)
VELLORA_MATRIX_STATISTICS(char)
VELLORA_MATRIX_STATISTICS(unsigned char)
VELLORA_MATRIX_STATISTICS(short)
VELLORA_MATRIX_STATISTICS(unsigned short)
VELLORA_MATRIX_STATISTICS(int)
VELLORA_MATRIX_STATISTICS(unsigned int)
VELLORA_MATRIX_STATISTICS(float)
VELLORA_MATRIX_STATISTICS(double)
VELLORA_MATRIX_STATISTICS(long double)
#undef VELLORA_MATRIX_STATISTICS
