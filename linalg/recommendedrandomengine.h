// The default engine: a 64-bit combined generator (a linear congruential, a xorshift and a
// multiply-with-carry generator mixed by a further xorshift, an addition and an exclusive or).
// Every raw draw, of every engine of this kind, runs inside one process-wide OpenMP critical
// section, so concurrent draws never tear the state.
#pragma once

#include <cstdint>

#include "linalg/randomengine.h"

class RecommendedRandomEngine : public RandomEngine {
 public:
  // An unseeded engine: init must run before the first draw.
  RecommendedRandomEngine() = default;

  // A seed of 0 or below is replaced by the clock in seconds; returns the seed used.
  long init(long seed) override;
  // One raw 64-bit draw.
  std::uint64_t uniformLL();
  // One raw draw folded into [0, 2^63 - 1].
  long uniformL() override;
  // One raw draw scaled by 2^-64 into [0, 1].
  double uniformLF() override;

 private:
  std::uint64_t u = 0;  // linear congruential state
  std::uint64_t v = 0;  // xorshift state
  std::uint64_t w = 0;  // multiply-with-carry state: value in the low, carry in the high half
};
