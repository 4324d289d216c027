// Random triangles for the fillers' tests.
#pragma once
#include <cstdint>
#include <random>

#include "engine/fill.h"

namespace enginetest {

// The k-th of a run of random triangles: mostly the show's small ones, some
// large ones, some far beyond the screen, and some with shared rows or
// columns.
inline void random_triangle(std::mt19937& rng, int k, scrvert* S) {
  const int kind = k % 50 == 0 ? 2 : k % 10 < 6 ? 0 : k % 10 < 8 ? 1 : 3;
  const scrvert c{int16_t(rng() % 700 - 30), int16_t(rng() % 540 - 30)};
  auto r = [&](int a, int b) { return int(std::uniform_int_distribution<int>(a, b)(rng)); };
  for (int i = 0; i < 3; ++i) switch (kind) {
      case 0: S[i] = {int16_t(c.x + r(-12, 12)), int16_t(c.y + r(-12, 12))}; break;
      case 1: S[i] = {int16_t(c.x + r(-200, 200)), int16_t(c.y + r(-200, 200))}; break;
      case 2: S[i] = {int16_t(r(-3000, 3000)), int16_t(r(-3000, 3000))}; break;
      default: S[i] = {int16_t(c.x + r(-3, 3) * 4), int16_t(c.y + r(-1, 1) * 5)};
    }
}

// Three values for each corner, within lo .. hi.
inline void random_values(std::mt19937& rng, int32_t lo, int32_t hi, int32_t (&val)[3][3]) {
  for (auto& corner_values : val)
    for (auto& v : corner_values) v = std::uniform_int_distribution<int32_t>(lo, hi)(rng);
}

}  // namespace enginetest
