// The source of randomness of a RandomGenerator: an exchangeable engine of raw draws.
// An engine must be seeded with init before its first draw.
#pragma once

class RandomEngine {
 public:
  virtual ~RandomEngine();

  // Seeds the engine and returns the seed actually used.
  virtual long init(long seed) = 0;
  // One draw as a non-negative integer.
  virtual long uniformL() = 0;
  // One draw as a real in [0, 1].
  virtual double uniformLF() = 0;
};
