#include "linalg/qavelvector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "core/maths.h"
#include "core/rangeerror.h"
#include "core/typename.h"
#include "core/vectorclones.h"
#include "linalg/histogrambins.h"
#include "linalg/randomgenerator.h"

namespace {

template <class T>
using Ops = ElementArithmetic<T>;

template <class T>
constexpr bool isFloating = std::is_floating_point_v<T>;

const char* const differentSizes = "The two vectors have different sizes";

template <class T>
void requireSameSize(const Vector<T>& a, const Vector<T>& b, const char* where) {
  if (a.getSize() != b.getSize()) throwError<SizeError>(where, differentSizes);
}

template <class T>
void requireElements(const Vector<T>& v, const char* where) {
  if (v.getSize() <= 0) throwError<SizeError>(where, "This vector is empty.");
}

// The square root in T's precision; bool and char take it in double and truncate. A negative
// wrapped char value has no root and gives 0.
template <class T>
T squareRoot(T value) {
  if constexpr (isFloating<T>)
    return std::sqrt(value);
  else if constexpr (std::is_same_v<T, bool>)
    return value;
  else
    return value > 0 ? T(int(std::sqrt(double(value)))) : T(0);
}

// |x| in T, wrapping for the most negative integer.
template <class T>
T magnitude(T x) {
  if constexpr (std::is_signed_v<T>)
    return x < 0 ? Ops<T>::neg(x) : x;
  else
    return x;
}

// The magnitude closestAxis compares: a signed integer's is held wider than T, so that |-128|
// of a char stays the largest.
template <class T>
auto comparableMagnitude(T x) {
  if constexpr (std::is_signed_v<T> && std::is_integral_v<T>)
    return std::abs((long long)x);
  else
    return magnitude(x);
}

template <class U, class T>
U convert(T x) {
  if constexpr (isFloating<T> && std::is_same_v<U, unsigned char>)
    return U(int(x));
  else
    return U(x);
}

// The element loops work on raw pointers: a store of a char element cannot then make the
// compiler reload the vectors' fields.
template <auto op, class T>
Vector<T> combined(const Vector<T>& a, const Vector<T>& b, const char* where) {
  requireSameSize(a, b, where);
  Vector<T> result(a.getSize());
  const T* x = a.data();
  const T* y = b.data();
  T* r = result.data();
  for (int i = 0, n = a.getSize(); i < n; ++i) r[i] = op(x[i], y[i]);
  return result;
}

template <auto op, class T>
void combineInPlace(Vector<T>& a, const Vector<T>& b, const char* where) {
  requireSameSize(a, b, where);
  T* x = a.data();
  const T* y = b.data();
  for (int i = 0, n = a.getSize(); i < n; ++i) x[i] = op(x[i], y[i]);
}

template <auto op, class T>
void combineInPlace(Vector<T>& a, T scalar) {
  T* x = a.data();
  for (int i = 0, n = a.getSize(); i < n; ++i) x[i] = op(x[i], scalar);
}

}  // namespace

// --- Filling ---

template <class T>
void Vector<T>::fill(T value) {
  for (int i = 0; i < size; ++i) elements[i] = value;
}

template <class T>
void Vector<T>::setZeros() {
  fill(T(0));
}

template <class T>
void Vector<T>::setZeros(int n) {
  setSize(n);
  setZeros();
}

template <class T>
void Vector<T>::setOnes() {
  fill(T(1));
}

template <class T>
void Vector<T>::setOnes(int n) {
  setSize(n);
  setOnes();
}

template <class T>
void Vector<T>::setCanonical(int k) {
  setZeros();
  elements[k] = T(1);
}

template <class T>
void Vector<T>::setSequence(T step) {
  setSequence(T(0), step);
}

// Each element from its index alone; the integer types and bool wrap modulo 2^32.
template <class T>
void Vector<T>::setSequence(T start, T step) {
  for (int i = 0; i < size; ++i) {
    if constexpr (isFloating<T>) {
      T product = T(i) * step;
      elements[i] = start + product;
    } else {
      elements[i] = T(unsigned(start) + unsigned(i) * unsigned(step));
    }
  }
}

// --- Sub-vectors and growth ---

template <class T>
Vector<T> Vector<T>::copy(int first, int last) const {
  Vector result(last - first + 1);
  std::copy_n(elements + first, result.positive(), result.elements);
  return result;
}

template <class T>
Vector<T> Vector<T>::copyFrom(int first) const {
  return copy(first, size - 1);
}

template <class T>
Vector<T> Vector<T>::copyUntil(int last) const {
  return copy(0, last);
}

namespace {

// this followed by other (or other followed by this), checked and built before anything changes.
template <class T>
Vector<T> joined(const Vector<T>& head, const Vector<T>& tail, bool shallow, const char* where) {
  if (shallow) throwError<UsageError>(where, "This is a shallow vector (cannot be resized)");
  long total = long(std::max(head.getSize(), 0)) + std::max(tail.getSize(), 0);
  if (total > 2147483647L)
    throwError<SizeError>("Vector Vector<T>::paste(...)",
                          "Vector to large to be pasted at specified position");
  Vector<T> result{int(total)};
  std::copy_n(head.data(), std::max(head.getSize(), 0), result.data());
  std::copy_n(tail.data(), std::max(tail.getSize(), 0),
              result.data() + std::max(head.getSize(), 0));
  return result;
}

}  // namespace

template <class T>
void Vector<T>::append(const Vector& other) {
  Vector result = joined(*this, other, shallow, "void Vector<T>::append(const Vector&)");
  swap(result);
}

template <class T>
void Vector<T>::prepend(const Vector& other) {
  Vector result = joined(other, *this, shallow, "void Vector<T>::prepend(const Vector&)");
  swap(result);
}

// --- Reordering, mapping and conversion ---

template <class T>
void Vector<T>::reverse() {
  for (int i = 0, j = size - 1; i < j; ++i, --j) std::swap(elements[i], elements[j]);
}

template <class T>
void Vector<T>::circShift() {
  if (size < 2) return;
  T last = elements[size - 1];
  for (int k = size - 2; k >= 0; --k) elements[k + 1] = elements[k];
  elements[0] = last;
}

template <class T>
void Vector<T>::apply(T (*function)(T)) {
  for (int i = 0; i < size; ++i) elements[i] = function(elements[i]);
}

template <class T>
template <class U>
Vector<U> Vector<T>::toType() const {
  Vector<U> result(size);
  for (int i = 0; i < size; ++i) result[i] = convert<U>(elements[i]);
  return result;
}

// --- Element-wise arithmetic ---

template <class T>
Vector<T> Vector<T>::operator+(const Vector& other) const {
  return combined<Ops<T>::add>(*this, other, "Vector Vector<T>::operator+(const Vector&) const");
}

template <class T>
Vector<T> Vector<T>::operator-(const Vector& other) const {
  return combined<Ops<T>::sub>(*this, other, "Vector<T> Vector<T>::operator-(const Vector&) const");
}

template <class T>
Vector<T> Vector<T>::operator/(const Vector& other) const {
  return combined<Ops<T>::div>(*this, other, "Vector<T> Vector<T>::operator/(const Vector&) const");
}

template <class T>
Vector<T> Vector<T>::pointwiseProduct(const Vector& other) const {
  return combined<Ops<T>::mul>(*this, other, "Vector pointwiseProduct(const Vector&) const");
}

template <class T>
void Vector<T>::operator+=(const Vector& other) {
  combineInPlace<Ops<T>::add>(*this, other, "void Vector<T>::operator+=(const Vector&)");
}

template <class T>
void Vector<T>::operator-=(const Vector& other) {
  combineInPlace<Ops<T>::sub>(*this, other, "void Vector<T>::operator-=(const Vector&)");
}

template <class T>
void Vector<T>::operator/=(const Vector& other) {
  combineInPlace<Ops<T>::div>(*this, other, "void Vector<T>::operator/=(const Vector&)");
}

template <class T>
Vector<T> Vector<T>::operator+(T scalar) const {
  Vector result(*this);
  result += scalar;
  return result;
}

template <class T>
Vector<T> Vector<T>::operator-(T scalar) const {
  Vector result(*this);
  result -= scalar;
  return result;
}

template <class T>
Vector<T> Vector<T>::operator*(T scalar) const {
  Vector result(*this);
  result *= scalar;
  return result;
}

template <class T>
Vector<T> Vector<T>::operator/(T scalar) const {
  Vector result(*this);
  result /= scalar;
  return result;
}

template <class T>
void Vector<T>::operator+=(T scalar) {
  combineInPlace<Ops<T>::add>(*this, scalar);
}

template <class T>
void Vector<T>::operator-=(T scalar) {
  combineInPlace<Ops<T>::sub>(*this, scalar);
}

template <class T>
void Vector<T>::operator*=(T scalar) {
  combineInPlace<Ops<T>::mul>(*this, scalar);
}

template <class T>
void Vector<T>::operator/=(T scalar) {
  combineInPlace<Ops<T>::div>(*this, scalar);
}

template <class T>
Vector<T> Vector<T>::operator-() const {
  Vector result(size);
  for (int i = 0; i < size; ++i) result.elements[i] = Ops<T>::neg(elements[i]);
  return result;
}

template <class T>
bool Vector<T>::operator==(const Vector& other) const {
  if (size != other.size) return false;
  for (int i = 0; i < size; ++i)
    if (!(elements[i] == other.elements[i])) return false;
  return true;
}

template <class T>
bool Vector<T>::operator!=(const Vector& other) const {
  return !(*this == other);
}

// --- Products, norms and distances ---

template <class T>
T Vector<T>::scalarProduct(const Vector& other) const {
  requireSameSize(*this, other, "T Vector<T>::scalarProduct(const Vector&) const");
  const T* x = elements;
  const T* y = other.elements;
  T sum = T(0);
  for (int i = 0, n = size; i < n; ++i) sum = Ops<T>::add(sum, Ops<T>::mul(x[i], y[i]));
  return sum;
}

template <class T>
T Vector<T>::snorm() const {
  return scalarProduct(*this);
}

template <class T>
T Vector<T>::norm() const {
  if constexpr (!VectorSupport<T>::norm)
    refuseType<T>("T Vector<T>::norm() const");
  else
    return squareRoot(snorm());
}

template <class T>
void Vector<T>::normalize() {
  if constexpr (!VectorSupport<T>::norm) {
    refuseType<T>("void Vector<T>::normalize()");
  } else {
    T length = norm();
    if (length > T(0)) *this /= length;
  }
}

template <class T>
Vector<T> Vector<T>::vectorProduct(const Vector& other) const {
  if (size != 3 || other.size != 3)
    throwError<SizeError>("Vector vectorProduct(const Vector&) const",
                          "At least one vector have a size different from 3");
  const T* a = elements;
  const T* b = other.elements;
  auto cross = [](T p, T q, T r, T s) { return Ops<T>::sub(Ops<T>::mul(p, q), Ops<T>::mul(r, s)); };
  Vector result(3);
  result.elements[0] = cross(a[1], b[2], a[2], b[1]);
  result.elements[1] = cross(a[2], b[0], a[0], b[2]);
  result.elements[2] = cross(a[0], b[1], a[1], b[0]);
  return result;
}

template <class T>
T Vector<T>::sdistance(const Vector& other) const {
  requireSameSize(*this, other, "T Vector<T>::sdistance(const Vector&) const");
  const T* x = elements;
  const T* y = other.elements;
  T sum = T(0);
  for (int i = 0, n = size; i < n; ++i) {
    T d = Ops<T>::sub(y[i], x[i]);
    sum = Ops<T>::add(sum, Ops<T>::mul(d, d));
  }
  return sum;
}

template <class T>
T Vector<T>::distance(const Vector& other) const {
  if constexpr (!VectorSupport<T>::distance)
    refuseType<T>("T Vector<T>::distance(const Vector&) const");
  else
    return squareRoot(sdistance(other));
}

template <class T>
T Vector<T>::manhattanDistance(const Vector& other) const {
  requireSameSize(*this, other, "T Vector<T>::manhattanDistance(const Vector&) const");
  T sum = T(0);
  for (int i = 0; i < size; ++i) {
    T a = other.elements[i];
    T b = elements[i];
    T d = std::is_signed_v<T> ? magnitude(Ops<T>::sub(a, b)) : (a > b ? T(a - b) : T(b - a));
    sum = Ops<T>::add(sum, d);
  }
  return sum;
}

// The cosine is clamped to [-1, 1], so parallel vectors give 0 or pi instead of NaN; a zero
// vector still gives NaN (false for bool).
template <class T>
T Vector<T>::angle(const Vector& other) const {
  if constexpr (!VectorSupport<T>::norm) return norm();  // refuses
  T a = norm();
  T b = other.norm();
  T p = scalarProduct(other);
  T ab = Ops<T>::mul(a, b);
  if constexpr (std::is_same_v<T, bool>)
    return ab && std::acos(double(p / ab)) != 0.0;
  else if constexpr (isFloating<T>)
    return std::acos(std::clamp(p / ab, T(-1), T(1)));
}

template <class T>
int Vector<T>::closestAxis() const {
  if (size < 2) return 0;
  int best = 0;
  auto bestMagnitude = comparableMagnitude(elements[0]);
  for (int i = 1; i < size; ++i) {
    auto m = comparableMagnitude(elements[i]);
    if (m > bestMagnitude) {
      best = i;
      bestMagnitude = m;
    }
  }
  return best;
}

// --- Cumulative sums, products and differences ---

namespace {

template <auto op, class T>
Vector<T> running(const Vector<T>& x) {
  Vector<T> result(x.getSize());
  const T* in = x.data();
  T* r = result.data();
  for (int i = 0, n = x.getSize(); i < n; ++i) r[i] = i == 0 ? in[0] : op(r[i - 1], in[i]);
  return result;
}

}  // namespace

template <class T>
Vector<T> Vector<T>::csum() const {
  return running<Ops<T>::add>(*this);
}

template <class T>
Vector<T> Vector<T>::cprod() const {
  return running<Ops<T>::mul>(*this);
}

template <class T>
Vector<T> Vector<T>::diff(const int k) const {
  const char* where = "Vector<T> Vector<T>::diff(const int) const";
  if (size <= k) throwError<SizeError>(where, "This vector does not contain enough elements");
  if (k < 0) throwError<SizeError>(where, "The lag must not be negative");
  Vector result(size);
  for (int i = 0; i < size - k; ++i) result.elements[i] = Ops<T>::sub(elements[i + k], elements[i]);
  for (int i = size - k; i < size; ++i) result.elements[i] = T(0);
  return result;
}

// --- Householder vectors ---

namespace {

// mu = sqrt(x0^2 + sigma): in T for the floating types; bool and char form the sum as an int
// and truncate the double root into T.
template <class T>
T householderNorm(T x0, T sigma) {
  if constexpr (isFloating<T>)
    return std::sqrt(x0 * x0 + sigma);
  else
    return T(int(std::sqrt(double(int(x0) * int(x0) + int(sigma)))));
}

// The first element of the unnormalised Householder vector, free of cancellation for x0 > 0.
template <class T>
T householderPivot(T x0, T sigma, T mu) {
  if constexpr (isFloating<T>)
    return x0 > 0 ? -sigma / (x0 + mu) : x0 - mu;
  else
    return T(x0 > 0 ? -int(sigma) / (int(x0) + int(mu)) : int(x0) - int(mu));
}

// beta = 2 v0^2 / (sigma + v0^2); float forms the denominator in float, the rest in double.
template <class T>
T householderBeta(T v0, T sigma) {
  if constexpr (std::is_same_v<T, float>)
    return float(2.0 * double(v0) * double(v0) / double(sigma + v0 * v0));
  else if constexpr (isFloating<T>)
    return 2 * v0 * v0 / (sigma + v0 * v0);
  else
    return T(2.0 * int(v0) * int(v0) / (double(int(sigma)) + int(v0) * int(v0)));
}

}  // namespace

template <class T>
void Vector<T>::householderVector(T& beta) {
  const char* where = "void Vector<T>::houseHolderVector(...)";
  if constexpr (!VectorSupport<T>::distance) {
    refuseType<T>(where);
  } else {
    requireElements(*this, where);
    T x0 = elements[0];
    T sigma = T(0);
    for (int i = 1; i < size; ++i)
      sigma = Ops<T>::add(sigma, Ops<T>::mul(elements[i], elements[i]));
    T v0 = T(0);
    if (sigma > T(0)) v0 = householderPivot(x0, sigma, householderNorm(x0, sigma));
    if (v0 != T(0)) {
      for (int i = 1; i < size; ++i) elements[i] = Ops<T>::div(elements[i], v0);
      elements[0] = T(1);
      beta = householderBeta(v0, sigma);
    } else {
      // Already on the axis (or a zero integer pivot): no reflection, or a sign flip.
      setCanonical(0);
      beta = x0 < T(0) ? T(2) : T(0);
    }
  }
}

template <class T>
void Vector<T>::householderVector(Vector& v, T& beta) const {
  if (&v != this) v = *this;
  v.householderVector(beta);
}

// --- Statistics, histograms, ordering, correlation and shuffling ---

namespace {


// The position of the first element that no later one beats (a NaN beats nothing).
template <class T, class Beats>
int firstExtreme(const T* x, int n, Beats beats) {
  int best = 0;
  for (int i = 1; i < n; ++i)
    if (beats(x[i], x[best])) best = i;
  return best;
}

template <class T>
bool isNan(T x) {
  if constexpr (isFloating<T>) return std::isnan(x);
  else return false;
}

// Moves the NaNs behind the other elements and returns the end of the ordered part.
template <class T>
T* partitionNans(T* first, T* last) {
  if constexpr (isFloating<T>) return std::partition(first, last, [](T x) { return !std::isnan(x); });
  else return last;
}

// The element that position k of the ascending order (NaNs last) holds; reorders the range.
template <class T>
T selectInPlace(T* first, int n, int k) {
  T* ordered = partitionNans(first, first + n);
  if (first + k >= ordered) return first[k];
  std::nth_element(first, first + k, ordered);
  return first[k];
}

// The mean of the two middle values of a median: integers are summed in 64 bits, so the sum
// cannot wrap, and halved toward zero.
template <class T>
T pairMean(T a, T b) {
  if constexpr (isFloating<T>) return (a + b) * T(0.5);
  else if constexpr (std::is_same_v<T, bool>) return a && b;
  else return T((std::int64_t(a) + std::int64_t(b)) / 2);
}

// The median of one or two values.
template <class T>
T medianOfFew(const T* values, int n) {
  return n == 1 ? values[0] : pairMean(values[0], values[1]);
}

// The median of n > 0 values in place; the range is reordered.
template <class T>
T medianInPlace(T* values, int n) {
  if (n <= 2) return medianOfFew(values, n);
  const int half = n / 2;
  const T upper = selectInPlace(values, n, half);
  if (n % 2 == 1) return upper;
  // After the selection the lower middle is the largest of the elements before position half;
  // those hold a NaN only when the upper middle is a NaN, and the mean is then a NaN anyway.
  return pairMean(*std::max_element(values, values + half), upper);
}

// A value over the element count in T: an integer quotient for the integer types and bool.
template <class T>
T perCount(T value, int n) {
  if constexpr (isFloating<T>) return value / T(n);
  else return T(int(value) / n);
}

// |x - m| in T. The integers form it in 64 bits and saturate at T's largest value, so a
// deviation too large for T stays the largest one instead of wrapping negative.
template <class T>
T absoluteDeviation(T x, T m) {
  if constexpr (isFloating<T>) return std::abs(x - m);
  else if constexpr (std::is_same_v<T, bool>) return x != m;
  else {
    const std::int64_t d = std::int64_t(x) - std::int64_t(m);
    return T(std::min<std::int64_t>(d < 0 ? -d : d, std::numeric_limits<T>::max()));
  }
}

// Bin search of the histograms. The bin of x is the largest b whose lower edge origin + b step
// (computed in T) is at most x, or 0. When the edges are known to increase, bins are computed
// directly: for the integers exactly, as floor((x - origin) / step) in unsigned arithmetic
// (a double quotient corrected by one step when step is not 1); for the floating types as
// floor((x - origin) / step), kept when its fraction lies further than the rounding of the
// quotient and of the edges (tolerance, in bins) from a whole number, and otherwise checked
// against both edges and found by bisection.
template <class T>
class BinSearch {
 public:
  BinSearch(T origin, T step, int nbins) : origin(origin), step(step), nbins(nbins) {
    if constexpr (isFloating<T>) {
      guessing = std::isfinite(origin) && std::isfinite(step) && step > 0;
      if (guessing) {
        inverse = Guess(1) / Guess(step);
        const long double offset = std::abs((long double)origin / (long double)step);
        const long double roundT = std::numeric_limits<T>::epsilon() / 2;
        const long double roundGuess = std::numeric_limits<Guess>::epsilon() / 2;
        tolerance =
            Guess(2 * (roundT * (2.0L * nbins + offset + 2) + roundGuess * (4.0L * nbins + 3 * offset + 8)));
        guessing = std::isfinite(inverse) && tolerance < Guess(0.25);
      }
    } else if constexpr (!std::is_same_v<T, bool>) {
      guessing = step > 0 && std::int64_t(origin) + std::int64_t(nbins - 1) * std::int64_t(step) <=
                                 std::int64_t(std::numeric_limits<T>::max());
      if (guessing) inverse = 1.0 / double(step);
    }
  }

  // The bins of x[0] ... x[n - 1] into bin[0] ... bin[n - 1].
  void find(const T* x, int n, int* bin) const {
    if (!guessing) {
      for (int k = 0; k < n; ++k) bin[k] = bisect(x[k]);
    } else if constexpr (isFloating<T>) {
      for (int k = 0; k < n; ++k) bin[k] = guessedBin(x[k]);
    } else {
      // x - origin is exact in unsigned arithmetic wherever x >= origin.
      const unsigned first = unsigned(origin), last = unsigned(nbins - 1);
      if (step == T(1))
        for (int k = 0; k < n; ++k)
          bin[k] = x[k] < origin ? 0 : int(std::min(unsigned(x[k]) - first, last));
      else
        for (int k = 0; k < n; ++k)
          bin[k] = x[k] < origin ? 0 : int(std::min(quotient(unsigned(x[k]) - first), last));
    }
  }

 private:
  using Guess = std::conditional_t<std::is_same_v<T, float>, float, double>;

  T edge(int b) const {
    if constexpr (isFloating<T>) return T(b) * step + origin;
    else return T(unsigned(origin) + unsigned(b) * unsigned(step));
  }

  int bisect(T x) const {
    int lo = 0, hi = nbins;
    while (hi > lo + 1) {
      const int mid = (lo + hi) / 2;
      if (edge(mid) > x) hi = mid;
      else lo = mid;
    }
    return lo;
  }

  // floor(d / step), from the rounded quotient.
  unsigned quotient(unsigned d) const {
    const std::uint64_t s = std::uint64_t(step);
    std::uint64_t q = std::uint64_t(double(d) * inverse);
    if (q * s > d) --q;
    else if ((q + 1) * s <= d) ++q;
    return unsigned(std::min<std::uint64_t>(q, 0xffffffffu));
  }

  int guessedBin(T x) const {
    const Guess g = (Guess(x) - Guess(origin)) * inverse;
    if (g < Guess(0)) return 0;
    if (g >= Guess(nbins - 1))
      return g >= Guess(nbins - 1) + tolerance ? nbins - 1 : checkedBin(x, nbins - 1);
    const int b = int(g);
    const Guess fraction = g - Guess(b);
    if ((b == 0 || fraction >= tolerance) && fraction < Guess(1) - tolerance) return b;
    return checkedBin(x, b);
  }

  // b when its two edges enclose x (NaN never is), the bisection's answer otherwise.
  int checkedBin(T x, int b) const {
    return (b == 0 || !(edge(b) > x)) && (b + 1 == nbins || edge(b + 1) > x) ? b : bisect(x);
  }

  T origin, step;
  int nbins;
  Guess inverse = 0;
  Guess tolerance = 0;
  bool guessing = false;
};

// Adds the bins of the selected elements of the rows to counts. Bins are found a block at a
// time, in vectors where they can be, then counted; neighbouring elements are counted in two tables when the bins are few,
// so that runs of equal values do not wait on each other's increments.
template <class T, class Selected>
VELLORA_VECTOR_CLONES void countRows(const T* const* rows, int count, int n, const BinSearch<T>& search,
                                     int nbins, unsigned* counts, Selected selected) {
  constexpr int block = 128;
  int bin[block];
  constexpr int fewBins = 1024;
  unsigned spare[fewBins];
  unsigned* other = nbins <= fewBins ? spare : counts;
  if (other == spare) std::fill_n(spare, nbins, 0u);
  for (int row = 0; row < count; ++row) {
    const T* x = rows[row];
    for (int start = 0; start < n; start += block) {
      const int m = std::min(block, n - start);
      search.find(x + start, m, bin);
      int k = 0;
      for (; k + 1 < m; k += 2) {
        if (selected(start + k)) ++counts[bin[k]];
        if (selected(start + k + 1)) ++other[bin[k + 1]];
      }
      if (k < m && selected(start + k)) ++counts[bin[k]];
    }
  }
  if (other == spare)
    for (int b = 0; b < nbins; ++b) counts[b] += spare[b];
}

// Without bins there is nowhere to count: refused as soon as one element is selected, an
// empty result otherwise.
template <class T, class Selected>
Vectorui countBins(const Vector<T>& v, T origin, T step, int nbins, Selected selected) {
  const T* x = v.data();
  const int n = v.getSize();
  if (nbins < 1) {
    for (int i = 0; i < n; ++i)
      if (selected(i))
        throwError<SizeError>("Vectorui Vector<T>::histogram(...)", "At least one bin is needed");
    return Vectorui(nbins);
  }
  Vectorui result(nbins);
  result.fill(0u);
  countRows(&x, 1, n, BinSearch<T>(origin, step, nbins), nbins, result.data(), selected);
  return result;
}

// x[i] is the negation of x[j]: exact for the floating types, modulo 2^32 for the integers,
// which is exact for the narrow types and bool (both zero for the unsigned ones).
template <class T>
bool isNegationOf(T a, T b) {
  if constexpr (isFloating<T>) return a == -b;
  else return unsigned(a) + unsigned(b) == 0u;
}

template <class T>
void requireOddKernel(const Vector<T>& kernel, const char* where) {
  if (kernel.getSize() % 2 != 1)
    throwError<SizeError>(where, "The kernel must have an odd number of elements");
}

// Output j of the plain correlation, leaving out taps beyond either end.
template <class T>
T correlateAt(const T* x, int n, const T* k, int h, int j) {
  using O = Ops<T>;
  T s = O::mul(k[h], x[j]);
  for (int t = 1; t <= h; ++t) {
    const int l = j - t, r = j + t;
    const bool hasLeft = l >= 0, hasRight = r < n;
    if (hasLeft && hasRight) s = O::add(s, O::add(O::mul(x[r], k[h + t]), O::mul(k[h - t], x[l])));
    else if (hasRight) s = O::add(s, O::mul(x[r], k[h + t]));
    else if (hasLeft) s = O::add(s, O::mul(x[l], k[h - t]));
  }
  return s;
}

// Output j of the masked correlation at a selected position.
template <class T>
T correlateMaskedAt(const T* x, const T* mask, int n, const T* k, int h, int j) {
  using O = Ops<T>;
  T s = O::mul(x[j], k[h]);
  for (int d = 1; d <= h; ++d) {
    const int l = j - d, r = j + d;
    const bool hasLeft = l >= 0, hasRight = r < n;
    const bool left = hasLeft && mask[l] != T(0), right = hasRight && mask[r] != T(0);
    if (left && right) {
      s = O::add(s, O::mul(x[l], k[h - d]));
      s = O::add(s, O::mul(x[r], k[h + d]));
    } else if (left && hasRight) {
      s = O::add(s, O::mul(x[l], k[h - d]));
      s = O::add(s, O::mul(x[l], k[h + d]));
    } else if (left) {
      s = O::add(O::mul(O::add(k[h + d], k[h - d]), x[l]), s);
    } else if (right && hasLeft) {
      s = O::add(s, O::mul(x[r], k[h - d]));
      s = O::add(s, O::mul(x[r], k[h + d]));
    } else if (right) {
      s = O::add(O::mul(O::add(k[h - d], k[h + d]), x[r]), s);
    }
  }
  return s;
}

template <class T>
void requirePermutation(const Vector<T>& v, const Vector<int>& p, const char* where) {
  const int n = v.getSize() > 0 ? v.getSize() : 0;
  if (p.getSize() != v.getSize())
    throwError<SizeError>(where, "Permutation size differs from number of elements");
  for (int i = 0; i < n; ++i)
    if (p[i] < 0 || p[i] >= n) throwError<RangeError>(where, "Permutation entry outside the vector");
}

}  // namespace

// --- Extremes, totals and central values ---

template <class T>
T Vector<T>::min() const {
  requireElements(*this, "T Vector<T>::min() const");
  return elements[firstExtreme(elements, size, std::less<T>())];
}

template <class T>
T Vector<T>::max() const {
  requireElements(*this, "T Vector<T>::max() const");
  return elements[firstExtreme(elements, size, std::greater<T>())];
}

template <class T>
Vector<T> Vector<T>::range() const {
  requireElements(*this, "Vector<T> Vector<T>::range() const");
  Vector r(2);
  r[0] = r[1] = elements[0];
  for (int i = 1; i < size; ++i) {
    if (elements[i] > r[1]) r[1] = elements[i];
    else if (elements[i] < r[0]) r[0] = elements[i];
  }
  return r;
}

template <class T>
int Vector<T>::minPos() const {
  requireElements(*this, "int Vector<T>::minPos() const");
  return firstExtreme(elements, size, std::less<T>());
}

template <class T>
int Vector<T>::maxPos() const {
  requireElements(*this, "int Vector<T>::maxPos() const");
  return firstExtreme(elements, size, std::greater<T>());
}

template <class T>
T Vector<T>::sum() const {
  requireElements(*this, "T Vector<T>::sum() const");
  T s = elements[0];
  for (int i = 1; i < size; ++i) s = Ops<T>::add(s, elements[i]);
  return s;
}

template <class T>
T Vector<T>::prod() const {
  requireElements(*this, "T Vector<T>::prod() const");
  T p = elements[0];
  for (int i = 1; i < size; ++i) p = Ops<T>::mul(p, elements[i]);
  return p;
}

template <class T>
T Vector<T>::mean() const {
  if constexpr (!VectorSupport<T>::norm) refuseType<T>("T Vector<T>::mean()");
  else {
    requireElements(*this, "T Vector<T>::mean() const");
    return perCount(sum(), size);
  }
}

template <class T>
T Vector<T>::median() const {
  requireElements(*this, "T Vector<T>::median() const");
  if (size <= 2) return medianOfFew(elements, size);
  const std::unique_ptr<T[]> copy(new T[size]);
  std::copy_n(elements, size, copy.get());
  return medianInPlace(copy.get(), size);
}

template <class T>
T Vector<T>::percentile(const float p) const {
  if (!isIncreasing())
    throwError<UsageError>("T Vector::percentile(const float) const",
                           "This vector is not sorted in increasing order");
  if (!(p >= 0.0f && p <= 100.0f))
    throwError<RangeError>("T Vector::percentile(const float) const",
                           "The percentage is outside [0, 100]");
  const double q = (double(size) - 1.0) * double(p) / 100.0;
  return elements[Maths::fround(q)];
}

template <class T>
Numbers<T> Vector<T>::numbers() const {
  Numbers<T> record;
  record.setCount(unsigned(size));
  record.setMinimum(min());
  record.setMaximum(max());
  record.setMedian(median());
  record.setSum(sum());
  record.setMean(mean());
  return record;
}

// --- Dispersion ---

template <class T>
T Vector<T>::sse() const {
  if constexpr (!VectorSupport<T>::distance) refuseType<T>("T Vector<T>::sse() const");
  else {
    requireElements(*this, "T Vector<T>::sse() const");
    const T m = mean();
    T s = T(0);
    for (int i = 0; i < size; ++i) {
      const T d = Ops<T>::sub(elements[i], m);
      s = Ops<T>::add(s, Ops<T>::mul(d, d));
    }
    return s;
  }
}

template <class T>
T Vector<T>::var() const {
  if constexpr (!VectorSupport<T>::distance) refuseType<T>("T Vector<T>::var() const");
  else {
    requireElements(*this, "T Vector<T>::var() const");
    return perCount(sse(), size);
  }
}

template <class T>
T Vector<T>::std() const {
  if constexpr (!VectorSupport<T>::distance) refuseType<T>("T Vector<T>::std() const");
  else return squareRoot(var());
}

template <class T>
T Vector<T>::sem(const bool unbiased) const {
  if constexpr (!VectorSupport<T>::distance) refuseType<T>("T Vector<T>::sem(const bool) const");
  else {
    const char* const where = "T Vector<T>::sem(const bool) const";
    requireElements(*this, where);
    if (unbiased && size == 1) throwError<SizeError>(where, "This vector contains a single value.");
    using Real = std::conditional_t<isFloating<T>, T, double>;
    const Real spread = Real(squareRoot(sse()));
    if (!unbiased) return T(spread / Real(size));
    using Quotient = std::conditional_t<std::is_same_v<T, long double>, long double, double>;
    const double counts = std::sqrt(double(size)) * std::sqrt(double(size - 1));
    return T(Quotient(spread) / Quotient(counts));
  }
}

template <class T>
T Vector<T>::mad() const {
  if constexpr (!VectorSupport<T>::mad) refuseType<T>("T Vector<T>::mad() const");
  else {
    const T m = median();
    const std::unique_ptr<T[]> deviations(new T[size]);
    for (int i = 0; i < size; ++i) deviations[i] = absoluteDeviation(elements[i], m);
    return medianInPlace(deviations.get(), size);
  }
}

// --- Histograms ---

template <class T>
void addHistogramBins(const T* const* rows, int count, int n, T origin, T step, int nbins, unsigned* counts) {
  countRows(rows, count, n, BinSearch<T>(origin, step, nbins), nbins, counts, [](int) { return true; });
}

template <class T>
Vector<unsigned int> Vector<T>::histogram(T origin, T step, int nbins) const {
  return countBins(*this, origin, step, nbins, [](int) { return true; });
}

template <class T>
Vector<unsigned int> Vector<T>::histogram(T origin, T step, int nbins, const Vector& mask) const {
  if (mask.size != size) throwError<SizeError>("Vectorui Vector<T>::histogram(...)", "Incompatible mask size");
  return countBins(*this, origin, step, nbins, [&mask](int i) { return mask[i] != T(0); });
}

// --- Order and symmetry ---

template <class T>
bool Vector<T>::isConstant() const {
  for (int i = 1; i < size; ++i)
    if (!(elements[i] == elements[0])) return false;
  return true;
}

template <class T>
bool Vector<T>::isIncreasing() const {
  requireElements(*this, "bool Vector<T>::isIncreasing() const");
  for (int i = 0; i + 1 < size; ++i)
    if (elements[i] > elements[i + 1]) return false;
  return true;
}

template <class T>
bool Vector<T>::isDecreasing() const {
  requireElements(*this, "bool Vector<T>::isDecreasing() const");
  if (size == 1) return false;
  for (int i = 0; i + 1 < size; ++i)
    if (elements[i + 1] > elements[i]) return false;
  return true;
}

template <class T>
bool Vector<T>::isSymmetrical() const {
  for (int i = 0, j = size - 1; i < j; ++i, --j)
    if (!(elements[i] == elements[j])) return false;
  return true;
}

template <class T>
bool Vector<T>::isAntiSymmetrical() const {
  if (size <= 1) return false;
  for (int i = 0, j = size - 1; i < j; ++i, --j)
    if (!isNegationOf(elements[i], elements[j])) return false;
  return true;
}

// --- Sorting and searching ---

template <class T>
void Vector<T>::sort() {
  if (size <= 1) return;
  std::sort(elements, partitionNans(elements, elements + size));
}

template <class T>
int Vector<T>::__compare(const void* a, const void* b) {
  const T x = *static_cast<const T*>(a), y = *static_cast<const T*>(b);
  if (isNan(x) || isNan(y)) return int(isNan(x)) - int(isNan(y));
  return x < y ? -1 : (y < x ? 1 : 0);
}

template <class T>
int Vector<T>::find(const T& value) const {
  for (int i = 0; i < size; ++i)
    if (elements[i] == value) return i;
  return -1;
}

// --- Correlation and convolution ---

template <class T>
Vector<T> Vector<T>::corr(const Vector& kernel) const {
  requireOddKernel(kernel, "Vector<T> Vector<T>::corr(const Vector&) const");
  const int n = positive(), h = kernel.size / 2;
  const T* x = elements;
  const T* k = kernel.elements;
  Vector y(size);
  T* out = y.elements;
  // The inner zone has every tap inside the vector; it runs tap by tap over all its positions,
  // which keeps each output's order of additions.
  const int first = std::min(h, n), last = std::max(first, n - h);
  for (int j = first; j < last; ++j) out[j] = Ops<T>::mul(k[h], x[j]);
  for (int t = 1; t <= h; ++t)
    for (int j = first; j < last; ++j)
      out[j] = Ops<T>::add(out[j], Ops<T>::add(Ops<T>::mul(x[j + t], k[h + t]),
                                               Ops<T>::mul(k[h - t], x[j - t])));
  for (int j = 0; j < first; ++j) out[j] = correlateAt(x, n, k, h, j);
  for (int j = last; j < n; ++j) out[j] = correlateAt(x, n, k, h, j);
  return y;
}

template <class T>
Vector<T> Vector<T>::corr(const Vector& kernel, const Vector& mask) const {
  const char* const where = "Vector<T> Vector<T>::corr(const Vector&, const Vector&) const";
  if (mask.size != size) throwError<SizeError>(where, "The mask is not the same length as this vector");
  requireOddKernel(kernel, where);
  const int n = positive(), h = kernel.size / 2;
  Vector y(size);
  for (int j = 0; j < n; ++j)
    y[j] = mask[j] != T(0) ? correlateMaskedAt(elements, mask.elements, n, kernel.elements, h, j)
                           : elements[j];
  return y;
}

template <class T>
Vector<T> Vector<T>::conv(const Vector& kernel) const {
  Vector reversed(kernel);
  reversed.reverse();
  return corr(reversed);
}

template <class T>
Vector<T> Vector<T>::conv(const Vector& kernel, const Vector& mask) const {
  Vector reversed(kernel);
  reversed.reverse();
  return corr(reversed, mask);
}

// --- Shuffling and permutation ---

template <class T>
void Vector<T>::shuffle(RandomGenerator& generator) {
  for (int step = 0; step < size; ++step) {
    const long i = generator.uniformL(size);
    const long j = generator.uniformL(size);
    std::swap(elements[i], elements[j]);
  }
}

template <class T>
void Vector<T>::shuffle(const Vector<int>& p) {
  requirePermutation(*this, p, "void Vector<T>::shuffle(const Vector<int>&)");
  if (size <= 0) return;
  const Vector copy(*this);
  for (int i = 0; i < size; ++i) elements[i] = copy.elements[p[i]];
}

template <class T>
void Vector<T>::unshuffle(const Vector<int>& p) {
  requirePermutation(*this, p, "void Vector<T>::unshuffle(const Vector<int>&)");
  if (size <= 0) return;
  const Vector copy(*this);
  for (int i = 0; i < size; ++i) elements[p[i]] = copy.elements[i];
}

#define VELLORA_VECTOR(T)   \
  template class Vector<T>; \
  template void addHistogramBins(const T* const*, int, int, T, T, int, unsigned*);
VELLORA_FOR_EACH_ELEMENT_TYPE(VELLORA_VECTOR)
#undef VELLORA_VECTOR

#define VELLORA_TO_TYPE(source)                                  \
  template Vector<unsigned char> Vector<source>::toType() const; \
  template Vector<int> Vector<source>::toType() const;           \
  template Vector<float> Vector<source>::toType() const;         \
  template Vector<double> Vector<source>::toType() const;        \
  template Vector<long double> Vector<source>::toType() const;
VELLORA_TO_TYPE(unsigned int)
VELLORA_TO_TYPE(int)
VELLORA_TO_TYPE(float)
VELLORA_TO_TYPE(double)
VELLORA_TO_TYPE(long double)
#undef VELLORA_TO_TYPE
template Vector<unsigned int> Vector<unsigned int>::toType() const;
