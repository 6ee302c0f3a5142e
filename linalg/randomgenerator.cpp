#include "linalg/randomgenerator.h"

#include <cmath>
#include <cstdint>

#include "linalg/qavelvector.h"
#include "linalg/recommendedrandomengine.h"

RandomGenerator::RandomGenerator() : engine(new RecommendedRandomEngine) { init(-1); }

RandomGenerator::~RandomGenerator() { delete engine; }

void RandomGenerator::setRandomEngine(RandomEngine* newEngine) {
  if (newEngine == engine) return;
  delete engine;
  engine = newEngine;
}

long RandomGenerator::init(long seed) { return engine->init(seed); }

long RandomGenerator::uniformL() { return engine->uniformL(); }

double RandomGenerator::uniformLF() { return engine->uniformLF(); }

long RandomGenerator::uniformL(long n) {
  const long k = static_cast<long>(engine->uniformLF() * static_cast<double>(n));
  // A unit draw of exactly 1.0 would give n itself, past the last position.
  return n > 0 && k >= n ? n - 1 : k;
}

long RandomGenerator::uniformL(long a, long b) { return a + uniformL(b - a + 1); }

double RandomGenerator::uniformLF(double x) { return engine->uniformLF() * x; }

double RandomGenerator::uniformLF(double a, double b) { return uniformLF(b - a) + a; }

long RandomGenerator::draw(const Vector<int>& weights) {
  const int total = weights.sum();
  const int n = weights.getSize();
  if (total < 1) return uniformL(n);
  // The first position whose running total reaches r. The remainder wraps like a 32-bit
  // integer, so after the last weight it is r - total, never above 0.
  std::uint32_t remainder = static_cast<std::uint32_t>(uniformL(1, total));
  int i = 0;
  for (; i < n - 1; ++i) {
    remainder -= static_cast<std::uint32_t>(weights[i]);
    if (static_cast<std::int32_t>(remainder) <= 0) break;
  }
  return i;
}

bool RandomGenerator::bernoulli(float p) { return engine->uniformLF() <= static_cast<double>(p); }

double RandomGenerator::gaussian() {
  if (hasSpare) {
    hasSpare = false;
    return spare;
  }
  double a, b, q;
  do {
    a = uniformLF(-1.0, 1.0);
    b = uniformLF(-1.0, 1.0);
    q = a * a + b * b;
  } while (q >= 1.0 || q == 0.0);
  const double f = std::sqrt(std::log(q) * -2.0 / q);
  spare = a * f;
  hasSpare = true;
  return b * f;
}

double RandomGenerator::gaussian(double stddev) { return gaussian() * stddev; }

double RandomGenerator::gaussian(double mean, double stddev) { return gaussian() * stddev + mean; }

long RandomGenerator::poisson(float mean) {
  // Multiplication of unit draws until the product falls to e^-mean, done as a sum of
  // logarithms so that large means neither lose precision nor underflow.
  const double threshold = -static_cast<double>(mean);
  long k = 0;
  double logProduct = std::log(engine->uniformLF());
  while (logProduct > threshold) {
    ++k;
    logProduct += std::log(engine->uniformLF());
  }
  return k;
}
