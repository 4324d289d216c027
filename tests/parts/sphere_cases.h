// Points on the axes and at the poles, at several lengths, for the parts'
// sphere texture coordinates.
#pragma once
#include <cstdint>

namespace parttest {

struct coord_case {
  int32_t x, y, z;
  int32_t u, v;
};

// Several magnitudes for which r * (1 / r) is exactly 1.
constexpr int32_t lengths[] = {1, 35, 59, 60, 90};

}  // namespace parttest
