/*
 * Implements the scalar helpers. The integer functions test their argument against the largest one
 * whose result fits an int before they start to multiply, so their loops cannot overflow. The
 * templates have their bodies here and are instantiated at the end for a fixed set of types.
 */
#include "core/maths.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "core/rangeerror.h"
#include "core/throwerror.h"

namespace {

constexpr double pi = 3.141592653589793;

}  // namespace

// Clearing the lowest set bit leaves 0 just when it was the only one: 8 & 7 is 0, but 12 & 11 is
// 8. The sign test comes first because 0 would pass the bit test.
bool Maths::isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

int Maths::nextPowerOfTwo(int n) {
  // Beyond this, power would have to double to 2^31, which an int cannot hold.
  constexpr int largest = 1 << 30;
  if (n > largest)
    throwError<RangeError>("int Maths::nextPowerOfTwo(int)",
                           "The next power of two exceeds the int range");
  int power = 1;
  while (power < n) power *= 2;
  return power;
}

float Maths::logFactorial(int n) {
  float sum = 0.0f;
  for (int i = 2; i <= n; ++i) sum += std::log(static_cast<float>(i));
  return sum;
}

int Maths::factorial(int n) {
  // 12! is 479001600, while 13! is 6227020800 and no longer fits.
  constexpr int largest = 12;
  if (n > largest)
    throwError<RangeError>("int Maths::factorial(int)", "The factorial exceeds the int range");
  int product = 1;
  for (int i = 2; i <= n; ++i) product *= i;
  return product;
}

float Maths::toRadians(float degrees) { return static_cast<float>(double(degrees) * pi / 180.0); }

float Maths::toDegrees(float radians) { return static_cast<float>(double(radians) * 180.0 / pi); }

// Computes exp(count ln(mean) - mean - ln(count!)), so that neither the power nor the factorial,
// both of which soon overflow, is ever formed.
float Maths::pdfPoisson(float mean, unsigned int count) {
  const float a = static_cast<float>(count) * std::log(mean);
  const float b = a - mean;
  return std::exp(b - logFactorial(static_cast<int>(count)));
}

template <class T>
T Maths::epsilon() {
  if constexpr (std::numeric_limits<T>::is_integer)
    return 0;
  else
    return std::numeric_limits<T>::epsilon();
}

template <class T>
T Maths::sqr(T x) {
  return x * x;
}

template <class T>
int Maths::fround(T x) {
  using Wide = std::conditional_t<std::is_same_v<T, long double>, long double, double>;
  // floor(x + 0.5) without forming the sum, whose rounding would turn values just below one
  // half into 1.
  const Wide value = x;
  const Wide below = std::floor(value);
  // The distance to the floor is compared instead: 2.5 lies 0.5 above 2 and gives 3, and -2.5 lies
  // 0.5 above -3 and gives -2.
  return static_cast<int>(value - below >= Wide(0.5) ? below + 1 : below);
}

template <class T>
T Maths::fround(T x, T step) {
  // With x = 7.4 and step = 0.5 the quotient 14.8 rounds to 15, giving 7.5. The quotient passes
  // through int, so x / step must fit that range, not just x.
  return static_cast<T>(fround<T>(x / step)) * step;
}

// Another element type needs its own lines here before other source files can link to it.
template int Maths::epsilon<int>();
template float Maths::epsilon<float>();
template double Maths::epsilon<double>();
template long double Maths::epsilon<long double>();

template int Maths::sqr<int>(int);
template float Maths::sqr<float>(float);
template double Maths::sqr<double>(double);
template long double Maths::sqr<long double>(long double);

template int Maths::fround<float>(float);
template int Maths::fround<double>(double);
template int Maths::fround<long double>(long double);
template float Maths::fround<float>(float, float);
template double Maths::fround<double>(double, double);
template long double Maths::fround<long double>(long double, long double);
