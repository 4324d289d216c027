// The parts' sphere texture coordinates (sphere_uv) at the points where
// their guarded divisions and seams lie: the origin, the poles and the axes,
// at several lengths, for the bowl's scale (255) and the bump-mapped
// object's (127).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "parts/common.h"

namespace {

// A point on an axis or a diagonal in units of the length, and its u and v.
struct coord_case {
  int32_t x, y, z;
  int32_t u, v;
};

// Several magnitudes for which r * (1 / r) is exactly 1.
constexpr int32_t lengths[] = {1, 35, 59, 60, 90};

TEST(SphereUv, OriginPolesAndAxesAtEachScale) {
  const struct {
    double scale;
    std::vector<coord_case> cases;
  } scales[] = {
      {255.0,
       {
           {0, 1, 0, 0, 255},     // +y pole
           {0, -1, 0, 0, 0},      // -y pole
           {1, 0, 0, 0, 127},     // +x: longitude 0, on the equator
           {-1, 0, 0, 127, 127},  // -x: half a turn, 127.5 truncated
           {0, 0, 1, 63, 127},    // +z: a quarter turn
           {0, 0, -1, 191, 127},  // -z: three quarters
       }},
      {127.0,
       {
           {0, 1, 0, 0, 127},   // y > 0
           {0, -1, 0, 0, 0},    // y < 0
           {-1, 0, 0, 63, 63},  // z = 0, x < 0: half a turn of 127
           {1, 0, 0, 0, 63},    // z = 0, x > 0
           {-1, 1, 0, 63, 95},  // z = 0 off the equator takes the same branch
           {0, 0, 1, 31, 63},   // a quarter turn
           {0, 0, -1, 95, 63},  // three quarters
       }},
  };
  for (const auto& s : scales) {
    int32_t u = -1, v = -1;
    sphere_uv(0, 0, 0, s.scale, u, v);
    EXPECT_EQ(u, 0) << "origin, scale " << s.scale;
    EXPECT_EQ(v, 0) << "origin, scale " << s.scale;
    for (int32_t r : lengths)
      for (const coord_case& c : s.cases) {
        sphere_uv(c.x * r, c.y * r, c.z * r, s.scale, u, v);
        EXPECT_EQ(u, c.u) << "(" << c.x * r << ", " << c.y * r << ", " << c.z * r << "), scale " << s.scale;
        EXPECT_EQ(v, c.v) << "(" << c.x * r << ", " << c.y * r << ", " << c.z * r << "), scale " << s.scale;
      }
  }
}

TEST(SphereUv, PoleOfLength49RoundsBelowTheTop) {
  // The unit vector is Y * (1 / r); for r = 49 that is just below 1, so the
  // pole's latitude truncates one step short. A division Y / r would give 1.
  int32_t u, v;
  sphere_uv(0, 49, 0, 255.0, u, v);
  EXPECT_EQ(v, 254);
  sphere_uv(0, 49, 0, 127.0, u, v);
  EXPECT_EQ(v, 126);
}

TEST(SphereUv, CoordinatesStayInTextureRange) {
  // Every point of a 61-cube around the origin, the bowl's model range at
  // scale 60 and beyond: no NaN from an inverse sine or cosine of a unit
  // vector component that rounded past 1.
  for (int32_t x = -30; x <= 30; ++x)
    for (int32_t y = -30; y <= 30; ++y)
      for (int32_t z = -30; z <= 30; ++z) {
        int32_t u, v;
        sphere_uv(x * 3, y * 3, z * 3, 255.0, u, v);
        ASSERT_TRUE(u >= 0 && u <= 255 && v >= 0 && v <= 255) << x << " " << y << " " << z;
        sphere_uv(x * 3, y * 3, z * 3, 127.0, u, v);
        ASSERT_TRUE(u >= 0 && u <= 126 && v >= 0 && v <= 127) << x << " " << y << " " << z;
      }
}

}  // namespace
