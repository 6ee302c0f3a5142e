// Reproducible benchmark inputs: n values drawn uniformly from [-1, 1) with a fixed seed.
#pragma once

#include <random>
#include <vector>

template <class T>
std::vector<T> randomValues(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<T> uniform(-1, 1);
  std::vector<T> values(n);
  for (T& x : values) x = uniform(random);
  return values;
}
