#include "linalg/qavelvector.h"

#include <cmath>

#include "core/typename.h"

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
    if (size < 1) throwError<SizeError>(where, "This vector is empty.");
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

#define VELLORA_VECTOR(T) template class Vector<T>;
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
