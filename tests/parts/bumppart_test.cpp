// The bump-mapped object: the part in-process (its course and its ramp).
// Its spherical texture coordinates are sphere_uv's (sphere_uv_test.cpp).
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

}  // namespace
