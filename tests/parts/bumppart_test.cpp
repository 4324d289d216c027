// The bump-mapped object: the part in-process (its course and its ramp),
// and its spherical texture coordinates at the poles and axes.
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

TEST(BumpPart, SlidesAcrossAndLeaves) {
  START(false);
  std::vector<uint8_t> dac;
  rec.on_present = [&](long, const frame_info& fi) {
    if (dac.empty()) dac.assign(fi.dac, fi.dac + 768);
  };
  BumpPart();
  EXPECT_EQ(rec.presents, 195);
  EXPECT_EQ(timer, 195);
  EXPECT_EQ(phix, 134);
  EXPECT_EQ(phiz, 134);
  // The object's ramp runs into pink; the caption colours are the font's.
  ASSERT_EQ(dac.size(), 768u);
  const struct {
    int entry, r, g, b;
  } ramp[] = {{1, 0, 1, 0}, {31, 0, 46, 20}, {32, 0, 0, 0}, {95, 63, 0, 31}, {96, 63, 0, 32}, {107, 63, 22, 43}};
  for (const auto& e : ramp) {
    EXPECT_EQ(dac[3 * e.entry], e.r) << e.entry;
    EXPECT_EQ(dac[3 * e.entry + 1], e.g) << e.entry;
    EXPECT_EQ(dac[3 * e.entry + 2], e.b) << e.entry;
  }
}

TEST(BumpPart, SphericalCoordinatesAtOriginPolesAndAxes) {
  int32_t u, v;
  sphere_uv(0, 0, 0, 127.0, u, v);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 0);
  for (int32_t r : lengths) {
    const coord_case cases[] = {
        {0, r, 0, 0, 127},   // y > 0
        {0, -r, 0, 0, 0},    // y < 0
        {-r, 0, 0, 63, 63},  // z = 0, x < 0: half a turn of 127
        {r, 0, 0, 0, 63},    // z = 0, x > 0
        {-r, r, 0, 63, 95},  // z = 0 off the equator takes the same branch
        {0, 0, r, 31, 63},   // a quarter turn
        {0, 0, -r, 95, 63},  // three quarters
    };
    for (const auto& c : cases) {
      sphere_uv(c.x, c.y, c.z, 127.0, u, v);
      EXPECT_EQ(u, c.u) << "(" << c.x << ", " << c.y << ", " << c.z << ")";
      EXPECT_EQ(v, c.v) << "(" << c.x << ", " << c.y << ", " << c.z << ")";
    }
  }
}

}  // namespace
