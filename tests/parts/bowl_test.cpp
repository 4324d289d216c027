// The bowl: the part in-process (its turn and its texture), and the
// latitude-longitude texture coordinates at the points where their guarded
// divisions and seams lie.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "driver/demo.h"
#include "engine/fill.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "parts/partcalc.h"
#include "parts/common.h"
#include "parts/parts.h"
#include "tests/parts/harness.h"
#include "tests/parts/sphere_cases.h"

namespace {

using parttest::coord_case;
using parttest::lengths;

TEST(Bowl, RisesTurnsAndSinks) {
  START(false);
  std::vector<std::pair<uint8_t, uint8_t>> angles;
  rec.on_present = [&](long, const frame_info&) { angles.push_back({phix, phiy}); };
  bowl();
  ASSERT_EQ(rec.presents, 300);
  for (int t = 0; t < 300; ++t) {
    EXPECT_EQ(angles[t].first, uint8_t(2 * t)) << t;
    EXPECT_EQ(angles[t].second, uint8_t(4 * t)) << t;
  }
  EXPECT_EQ(timer, 300);
  // Texture 0 holds tex.pcx, whose colours are 64 to 127.
  for (int k = 0; k < 65536; k += 257) EXPECT_TRUE(texmap[k] >= 64 && texmap[k] <= 127) << k;
}

TEST(Bowl, LatitudeLongitudeAtOriginPolesAndAxes) {
  int32_t u, v;
  sphere_uv(0, 0, 0, 255.0, u, v);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 0);
  for (int32_t r : lengths) {
    const coord_case cases[] = {
        {0, r, 0, 0, 255},    // +y pole
        {0, -r, 0, 0, 0},     // -y pole
        {r, 0, 0, 0, 127},    // +x: longitude 0, on the equator
        {-r, 0, 0, 127, 127}, // -x: half a turn, 127.5 truncated
        {0, 0, r, 63, 127},   // +z: a quarter turn
        {0, 0, -r, 191, 127}, // -z: three quarters
    };
    for (const auto& c : cases) {
      sphere_uv(c.x, c.y, c.z, 255.0, u, v);
      EXPECT_EQ(u, c.u) << "(" << c.x << ", " << c.y << ", " << c.z << ")";
      EXPECT_EQ(v, c.v) << "(" << c.x << ", " << c.y << ", " << c.z << ")";
    }
  }
}

TEST(Bowl, PoleOfLength49RoundsBelowTheTop) {
  // The unit vector is Y * (1 / r); for r = 49 that is just below 1, so the
  // pole's latitude truncates one step short. A division Y / r would give 1.
  int32_t u, v;
  sphere_uv(0, 49, 0, 255.0, u, v);
  EXPECT_EQ(v, 254);
  sphere_uv(0, 49, 0, 127.0, u, v);
  EXPECT_EQ(v, 126);
}

TEST(Bowl, CoordinatesStayInTextureRange) {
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
