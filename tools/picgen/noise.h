// Deterministic procedural noise: integer hashing, gradient noise with an
// optional period (for textures that tile), fractal sums, cell noise.
#pragma once
#include <cstdint>

uint32_t hash2(int x, int y, uint32_t seed);
// Uniform in [0, 1).
double hash01(int x, int y, uint32_t seed);
// Gradient noise in about [-1, 1]; period > 0 wraps the lattice so that the
// noise repeats every period units in x and y.
double gnoise(double x, double y, uint32_t seed, int period = 0);
// Sum of octaves, each at twice the frequency and gain times the amplitude.
double fbm(double x, double y, int octaves, uint32_t seed, int period = 0, double gain = 0.5);
// Distances to the nearest and second-nearest feature point of a jittered
// grid (cells of size 1), wrapping every period cells when period > 0.
void cells(double x, double y, uint32_t seed, int period, double& d1, double& d2, uint32_t& id);

// A small deterministic generator for scattering things (stars, sparks).
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return uint32_t(s >> 16);
  }
  double uniform() { return (next() & 0xFFFFFF) / double(0x1000000); }
};
