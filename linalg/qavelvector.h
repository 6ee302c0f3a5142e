// A dense vector of one element type in one contiguous block, owning its elements or viewing
// foreign memory. Copies are deep; a view never frees what it views and is resized only by
// pointing it elsewhere. Arithmetic stays in the element type: integers wrap, bool sums are
// "or" and products "and". Integer division by zero (and the smallest int divided by -1) is
// not checked: callers must not pass such divisors. Element access is not range-checked.
#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/numbers.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/usageerror.h"

template <class T>
class Matrix;

// Which members an element type computes; the others refuse with refuseType<T>.
template <class T>
struct VectorSupport {
  static constexpr bool isWrapping = std::is_integral_v<T> && !std::is_same_v<T, bool>;
  // norm, normalize (and angle through norm), mean
  static constexpr bool norm = !isWrapping;
  // distance, householderVector, sse, var, std, sem
  static constexpr bool distance = norm || std::is_same_v<T, char>;
  static constexpr bool mad = distance || std::is_same_v<T, int>;
};

// One step of element arithmetic in T: the integer types wrap at their width (computed in
// unsigned int, so no signed overflow), bool sums are "or", differences "exclusive or" and
// products "and", the floating types round every step to T.
template <class T>
struct ElementArithmetic {
  static constexpr bool isBool = std::is_same_v<T, bool>;
  static constexpr bool isWrapping = VectorSupport<T>::isWrapping;

  static T add(T a, T b) {
    if constexpr (isBool) return a || b;
    else if constexpr (isWrapping) return T(unsigned(a) + unsigned(b));
    else return a + b;
  }
  static T sub(T a, T b) {
    if constexpr (isBool) return a != b;
    else if constexpr (isWrapping) return T(unsigned(a) - unsigned(b));
    else return a - b;
  }
  static T mul(T a, T b) {
    if constexpr (isBool) return a && b;
    else if constexpr (isWrapping) return T(unsigned(a) * unsigned(b));
    else return a * b;
  }
  // Small types are widened to int, so (char)-128 / -1 gives -128; a zero divisor is the
  // caller's fault.
  static T div(T a, T b) { return T(a / b); }
  static T neg(T a) {
    if constexpr (isBool) return a;
    else if constexpr (isWrapping) return T(0u - unsigned(a));
    else return -a;
  }
};

template <class T>
class Vector {
 public:
  Vector() : size(0), elements(nullptr), shallow(false) {}
  // Fresh storage is not initialised; a size of 0 or less holds no storage but is kept.
  explicit Vector(int n) : size(n), elements(n > 0 ? new T[n] : nullptr), shallow(false) {}
  // A view of the n elements at data, which must outlive it.
  Vector(int n, T* data) : size(n), elements(data), shallow(true) {}
  Vector(const Vector& other) : Vector(other.size) {
    std::copy_n(other.elements, positive(), elements);
  }
  explicit Vector(const std::vector<T>& values) : Vector(int(values.size())) {
    for (int i = 0; i < size; ++i) elements[i] = values[i];
  }
  virtual ~Vector() {
    if (!shallow) delete[] elements;
  }

  // With data: becomes a view of data. Without: keeps everything when n is the size, else
  // gives an owning vector fresh storage (old values lost) and refuses a view.
  void setSize(int n, T* data = nullptr) {
    if (data) {
      if (!shallow) delete[] elements;
      size = n;
      elements = data;
      shallow = true;
      return;
    }
    if (n == size) return;
    if (shallow)
      throwError<UsageError>("void Vector<T>::setSize(const int,T*)",
                             "This is a shallow vector, cannot be resized without data");
    T* fresh = n > 0 ? new T[n] : nullptr;
    delete[] elements;
    elements = fresh;
    size = n;
  }

  Vector& operator=(const Vector& other) {
    if (&other == this) return *this;
    setSize(other.size);
    std::copy_n(other.elements, positive(), elements);
    return *this;
  }

  // Owning vectors exchange their storage in constant time; with a view the values are
  // exchanged pairwise and the sizes must agree.
  void swap(Vector& other) {
    if (!shallow && !other.shallow) {
      std::swap(size, other.size);
      std::swap(elements, other.elements);
      return;
    }
    if (size != other.size)
      throwError<UsageError>("void Vector<T>::swap(Vector&)",
                             "Vector size differ and at least one of them is shallow");
    for (int i = 0; i < size; ++i) std::swap(elements[i], other.elements[i]);
  }

  int getSize() const { return size; }
  bool isShallow() const { return shallow; }
  T* data() { return elements; }
  const T* data() const { return elements; }
  T& operator[](int i) { return elements[i]; }
  const T& operator[](int i) const { return elements[i]; }

  // The tolerance other layers test against zero with: 0 for bool and the integers.
  static T epsilon() {
    if constexpr (std::is_same_v<T, float>) return 1e-6f;
    else if constexpr (std::is_same_v<T, double>) return 1e-15;
    else if constexpr (std::is_same_v<T, long double>) return (long double)1e-18;
    else return T(0);
  }

  // Filling
  void fill(T value);
  void setZeros();
  void setZeros(int n);
  void setOnes();
  void setOnes(int n);
  void setCanonical(int k);
  void setSequence(T step);
  void setSequence(T start, T step);

  // Sub-vectors: the bounds are the caller's to keep.
  Vector copy(int first, int last) const;
  Vector copyFrom(int first) const;
  Vector copyUntil(int last) const;
  // Element k + i becomes other[i]; position k must not be negative.
  void paste(int k, const Vector& other) {
    if (long(k) + other.size > size)
      throwError<SizeError>("Vector Vector<T>::paste(...)",
                            "Vector to large to be pasted at specified position");
    for (int i = 0; i < other.size; ++i) elements[k + i] = other.elements[i];
  }
  // Reallocate to exactly the new size; refused for a view.
  void append(const Vector& other);
  void prepend(const Vector& other);

  // Reordering, mapping and conversion
  void reverse();
  // Rotates by one towards the end: the last element becomes the first.
  void circShift();
  void apply(T (*function)(T));
  // Exists for the source types unsigned int, int, float, double, long double and the targets
  // unsigned char, int, float, double, long double (unsigned int only from unsigned int).
  template <class U>
  Vector<U> toType() const;

  // Element-wise arithmetic; the vector forms need equal sizes.
  Vector operator+(const Vector& other) const;
  Vector operator-(const Vector& other) const;
  Vector operator/(const Vector& other) const;
  Vector pointwiseProduct(const Vector& other) const;
  void operator+=(const Vector& other);
  void operator-=(const Vector& other);
  void operator/=(const Vector& other);
  Vector operator+(T scalar) const;
  Vector operator-(T scalar) const;
  Vector operator*(T scalar) const;
  Vector operator/(T scalar) const;
  void operator+=(T scalar);
  void operator-=(T scalar);
  void operator*=(T scalar);
  void operator/=(T scalar);
  Vector operator-() const;
  // Exact: a NaN equals nothing, 0 equals -0.
  bool operator==(const Vector& other) const;
  bool operator!=(const Vector& other) const;

  // Products, norms and distances, accumulated in T.
  T scalarProduct(const Vector& other) const;
  T snorm() const;
  T norm() const;
  // Divides by the norm when it is positive.
  void normalize();
  Vector vectorProduct(const Vector& other) const;
  Matrix<T> outerProduct(const Vector& other) const;
  T sdistance(const Vector& other) const;
  T distance(const Vector& other) const;
  T manhattanDistance(const Vector& other) const;
  // In radians; NaN when either vector is zero.
  T angle(const Vector& other) const;
  // The index of the first element of largest magnitude; 0 below two elements.
  int closestAxis() const;

  // Running sums and products; differences at lag k, followed by k zeros.
  Vector csum() const;
  Vector cprod() const;
  Vector diff(const int k) const;

  // Replaces this vector by v (v[0] = 1) with (I - beta v v^T) x = (|x|, 0, ..., 0).
  void householderVector(T& beta);
  // The same into v, which first becomes a copy of this vector.
  void householderVector(Vector& v, T& beta) const;

  // Statistics, ordering, correlation and shuffling.
  // Extremes, totals and central values; all refuse an empty vector. Among equal extremes the
  // first wins, and a NaN is taken only as the first element.
  T min() const;
  T max() const;
  // (min, max) as a new vector of two elements.
  Vector range() const;
  int minPos() const;
  int maxPos() const;
  T sum() const;
  T prod() const;
  // Refused by the integer types.
  T mean() const;
  // The middle of a sorted copy (NaNs last), or the mean of the two middle elements.
  T median() const;
  // The element at the rounded position (n - 1) p / 100 of an increasing vector (else
  // UsageError), p in [0, 100] (else RangeError).
  T percentile(const float p) const;
  // Count, minimum, maximum, median, sum and mean, computed in this order; the standard
  // deviation stays unset. The first failing step's error passes on unchanged, so an empty
  // vector fails in min and the integer types always fail in mean.
  Numbers<T> numbers() const;

  // Dispersion: sum of squared deviations from the mean, population variance and deviation,
  // standard error of the mean (unbiased: with n - 1), median absolute deviation. Computed by
  // bool, char (which then fails in mean) and the floating types; int computes only mad.
  T sse() const;
  T var() const;
  T std() const;
  T sem(const bool unbiased) const;
  T mad() const;

  // Counts into nbins bins of width step from origin; bin 0 also takes everything below origin
  // and the last bin everything above. The masked form counts where mask is not zero. At
  // least one bin is needed as soon as an element is counted.
  Vector<unsigned int> histogram(T origin, T step, int nbins) const;
  Vector<unsigned int> histogram(T origin, T step, int nbins, const Vector& mask) const;

  // Exact order and symmetry tests; isIncreasing and isDecreasing refuse an empty vector.
  bool isConstant() const;
  bool isIncreasing() const;
  bool isDecreasing() const;
  bool isSymmetrical() const;
  bool isAntiSymmetrical() const;

  // Ascending order in place, NaNs last; not stable.
  void sort();
  // Three-way comparison of two elements for qsort: the order of sort, NaNs equal to each other.
  static int __compare(const void* a, const void* b);
  // The first position holding value, -1 when none does.
  int find(const T& value) const;

  // Filtering by an odd kernel centred on each position; the result has this vector's size.
  // Plain forms leave out samples beyond the ends; masked forms keep masked-out positions and
  // replace each missing sample by its mirror partner across the output position.
  Vector corr(const Vector& kernel) const;
  Vector corr(const Vector& kernel, const Vector& mask) const;
  Vector conv(const Vector& kernel) const;
  Vector conv(const Vector& kernel, const Vector& mask) const;

  // n random transpositions of positions drawn over the whole vector.
  void shuffle(class RandomGenerator& generator);
  // Element i becomes the former element p[i]; unshuffle is the inverse (element i moves to
  // p[i]). The entries must lie in [0, n - 1].
  void shuffle(const Vector<int>& p);
  void unshuffle(const Vector<int>& p);

 private:
  int positive() const { return size > 0 ? size : 0; }

  int size;
  T* elements;
  bool shallow;
};

using Vectori = Vector<int>;
using Vectorui = Vector<unsigned int>;
