// Deterministic pseudo-random numbers and smooth noise for procedural art.
// Everything is a pure function of its seed, so the same seed paints the same texels.
#pragma once

#include <cstdint>
#include <string_view>

namespace datagen {

uint32_t Hash32(uint32_t x);
uint32_t HashString(std::string_view s);

// Small seeded generator (xorshift-based); never reads the clock.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(Hash32(seed) | 1u) {}
  uint32_t Next();
  double Uniform();                       // [0, 1)
  double Range(double lo, double hi);     // [lo, hi)
  int Int(int lo, int hi);                // [lo, hi]

 private:
  uint64_t state_;
};

// Value noise in [0, 1]. With period > 0 the lattice wraps, so the noise tiles
// with that period (in lattice cells) in both axes.
double ValueNoise(double x, double y, uint32_t seed, int period = 0);
// Fractal sum of octaves, result in about [0, 1]; a period doubles with each octave.
double Fbm(double x, double y, uint32_t seed, int octaves, int period = 0);

}  // namespace datagen
