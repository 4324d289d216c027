// The bowl: the part in-process (its turn and its texture). Its texture
// coordinates are sphere_uv's (sphere_uv_test.cpp).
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

namespace {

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

}  // namespace
