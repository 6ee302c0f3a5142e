// Uniform, weighted, Bernoulli, Gaussian and Poisson draws over an exchangeable engine.
// A generator owns its engine (a clock-seeded RecommendedRandomEngine from the start), so it is
// passed by reference and never copied.
#pragma once

#include "linalg/randomengine.h"

template <class T>
class Vector;

class RandomGenerator {
 public:
  RandomGenerator();
  ~RandomGenerator();
  RandomGenerator(const RandomGenerator&) = delete;
  RandomGenerator& operator=(const RandomGenerator&) = delete;

  // Takes ownership of the engine and deletes the current one; the caller seeds the new engine.
  void setRandomEngine(RandomEngine* engine);
  // Re-seeds the engine and returns the seed used; a waiting Gaussian value stays.
  long init(long seed);

  long uniformL();
  double uniformLF();
  // An integer in [0, n - 1] (0 for n = 0), for n up to 2^31 - 1.
  long uniformL(long n);
  // An integer in [a, b].
  long uniformL(long a, long b);
  // A real in [0, x].
  double uniformLF(double x);
  // A real in [a, b].
  double uniformLF(double a, double b);
  // A position drawn with probability proportional to its weight; uniform when the weights
  // sum to less than 1.
  long draw(const Vector<int>& weights);
  // True with probability p.
  bool bernoulli(float p);
  // A standard normal value; values come in pairs, the second kept for the next call.
  double gaussian();
  double gaussian(double stddev);
  double gaussian(double mean, double stddev);
  // A Poisson variate of the given mean; k + 1 draws for the result k.
  long poisson(float mean);

 private:
  bool hasSpare = false;
  double spare = 0.0;
  RandomEngine* engine = nullptr;
};
