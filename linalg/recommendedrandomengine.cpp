/*
 * Spreads one seed over three generator states and turns each mixed 64-bit step into an integer or
 * a unit real.
 */
#include "linalg/recommendedrandomengine.h"

#include <ctime>

namespace {

constexpr std::uint64_t kInitialV = 0x38ECAC5FB3251641ULL;

}  // namespace

long RecommendedRandomEngine::init(long seed) {
  if (seed <= 0) seed = static_cast<long>(std::time(nullptr));
  w = 1;
  v = kInitialV;
  u = static_cast<std::uint64_t>(seed) ^ v;
  uniformLL();
  // Copying u, and later v, makes all three states depend on the seed.
  v = u;
  uniformLL();
  w = v;
  uniformLL();
  return seed;
}

std::uint64_t RecommendedRandomEngine::uniformLL() {
  std::uint64_t result;
#pragma omp critical(recommended_random_engine_uniform_ll)
  {
    u = u * 0x27BB2EE687B0B0FDULL + 0x61C8864680B583BFULL;
    v ^= v >> 17;
    v ^= v << 31;
    v ^= v >> 8;
    w = 0xFFFFDA61ULL * (w & 0xFFFFFFFFULL) + (w >> 32);
    std::uint64_t x = u ^ (u << 21);
    x ^= x >> 35;
    x ^= x << 4;
    result = (x + v) ^ w;
  }
  return result;
}

long RecommendedRandomEngine::uniformL() {
  const std::uint64_t raw = uniformLL();
  const std::uint64_t limit = 0x7FFFFFFFFFFFFFFFULL;
  // 2^63 is one above limit and folds to 1.
  return static_cast<long>(raw <= limit ? raw : raw % limit);
}

double RecommendedRandomEngine::uniformLF() {
  // The largest draws round up to 2^64 in double, so exactly 1.0 can occur.
  return static_cast<double>(uniformLL()) * 0x1p-64;
}
