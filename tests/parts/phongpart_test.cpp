// The Phong-shaded object in-process: its course of angles, and the set-up
// that Escape leaves.
#include <gtest/gtest.h>

#include <vector>

#include "driver/demo.h"
#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "parts/parts.h"
#include "platform/machine/dos.h"
#include "tests/parts/harness.h"

namespace {

using parttest::same_matrix;

TEST(PhongShading, TumblesThenSinksAndAdvancesTheAngles) {
  START(false);
  phix = 94;  // as the Intro leaves them
  phiz = 144;
  std::vector<uint8_t> seen_phix;
  rec.on_present = [&](long, const frame_info&) {
    seen_phix.push_back(phix);
    int32_t m[9];
    Calrotymat(127, m);
    EXPECT_TRUE(same_matrix(roty, m));
  };
  PhongPart();
  EXPECT_EQ(rec.presents, 175);
  for (int f = 0; f < 175; ++f) EXPECT_EQ(seen_phix[f], uint8_t(94 + 4 * f)) << f;
  EXPECT_EQ(phix, uint8_t(94 + 188));
  EXPECT_EQ(phiz, uint8_t(144 + 188));
  EXPECT_EQ(phiy, 127);
  EXPECT_EQ(timer, 175);
  EXPECT_EQ(pos, 1);
  EXPECT_TRUE(rec.waits.empty());
}

TEST(PhongShading, EscapeRunsOnlyTheSetUp) {
  START(true);
  PhongPart();
  EXPECT_EQ(rec.presents, 0);
  // In the DAC: ramp entry 32 + k is (0, k / 2, min(k, 63)), gradient entry
  // i is (0, i / 2, i), and 254, 255 are the font's.
  const uint8_t* dac = dac_state();
  EXPECT_EQ(std::vector<uint8_t>(dac + 107 * 3, dac + 108 * 3), (std::vector<uint8_t>{0, 37, 63}));
  EXPECT_EQ(std::vector<uint8_t>(dac + 31 * 3, dac + 32 * 3), (std::vector<uint8_t>{0, 15, 31}));
}

}  // namespace
