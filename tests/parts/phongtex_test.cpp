// The Phong-mapped texture object: the part in-process (its rocking, the
// light it turns), and its planar texture coordinates.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "driver/demo.h"
#include "engine/fill.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "parts/partcalc.h"
#include "parts/parts.h"
#include "tests/parts/harness.h"

namespace {

TEST(PhongTex, GrowsRocksAndSinks) {
  START(false);
  std::vector<uint8_t> rock;
  rec.on_present = [&](long, const frame_info&) { rock.push_back(phix); };
  PhongTex();
  ASSERT_EQ(rec.presents, 247);
  EXPECT_EQ(rock[0], 192);
  EXPECT_EQ(rock[33], 126);
  EXPECT_EQ(rock[99], 2);
  EXPECT_EQ(rock[165], 126);
  for (int f = 175; f < 247; ++f) EXPECT_EQ(rock[f], 146) << f;
  EXPECT_EQ(light.x, -12612);
  EXPECT_EQ(light.y, -12612);
  EXPECT_EQ(light.z, -63060);
}

TEST(PhongTex, EscapeStillTurnsTheLight) {
  START(true);
  PhongTex();
  EXPECT_EQ(rec.presents, 0);
  EXPECT_EQ(light.z, -63060);
}

TEST(PhongTex, PlanarCoordinates) {
  const struct {
    int32_t x, y, u, v;
  } cases[] = {
      {-34, -51, 0, 0},
      {31, 49, 254, 254},  // 100 x 2.55 in double is just below 255
      {0, 0, 133, 130},
      // Outside the mapped box the coordinates are held at the texture's
      // edge: the texel lookup has no bounds of its own.
      {40, 60, 255, 255},
      {-40, -60, 0, 0},
  };
  for (const auto& c : cases) {
    int32_t u, v;
    phongtex_uv(c.x, c.y, u, v);
    EXPECT_EQ(u, c.u) << c.x << ", " << c.y;
    EXPECT_EQ(v, c.v) << c.x << ", " << c.y;
  }
}

}  // namespace
