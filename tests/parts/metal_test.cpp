// The metal ring in-process: the projection centre's course seen in the
// presented frames, and the set-up that Escape leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "driver/demo.h"
#include "engine/fill.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "parts/parts.h"
#include "platform/machine/dos.h"
#include "tests/parts/harness.h"

namespace {

// The projection centre's course: down from cy = -100 by 4 a frame to 256,
// 260 for frames 90 to 160, then down by 4 a frame to 596. The top row of
// the drawn ring shows it: the highest projected corner of a visible face
// lies at cy plus an offset that the frame's transformed vertices give.
TEST(MetalShading, DropsHoversAndSinks) {
  START(false);
  phix = uint8_t(94 + 188);
  std::vector<uint8_t> seen_phiy;
  int checked = 0;
  rec.on_present = [&](long f, const frame_info& fi) {
    seen_phiy.push_back(phiy);
    int32_t cy = f < 90 ? -100 + 4 * int32_t(f) : f <= 160 ? 260 : 260 + 4 * int32_t(f - 160);
    int32_t top = INT32_MAX;
    for (int k = 0; k < 440; ++k)
      if (norms[k].z >= 0)
        for (int32_t c : {facelist[k].a, facelist[k].b, facelist[k].c})
          top = std::min(top, cy + (-Zc * p[c].y) / (p[c].z - Zc));
    if (top < 1 || top > 470) return;
    int row = 0;
    while (row < 480 && std::none_of(fi.pixels + row * 640, fi.pixels + row * 640 + 640,
                                     [](uint8_t c) { return c >= 64 && c <= 127; }))
      ++row;
    EXPECT_NEAR(row, top, 1) << "frame " << f << " cy " << cy;
    ++checked;
  };
  quillonmetal();
  EXPECT_EQ(rec.presents, 245);
  EXPECT_GT(checked, 150);
  for (int f = 0; f < 245; ++f) EXPECT_EQ(seen_phiy[f], uint8_t(64 + 2 * f)) << f;
  EXPECT_EQ(phix, uint8_t(94 + 188 + 2 * 245));
  EXPECT_EQ(timer, 245);
}

TEST(MetalShading, EscapeRunsOnlyTheSetUp) {
  START(true);
  quillonmetal();
  EXPECT_EQ(rec.presents, 0);
  // The texture is grabbed, and ramp entry 31 of the DAC is (15, 0, 38).
  EXPECT_TRUE(texmap[0] >= 64 && texmap[0] <= 127);
  const uint8_t* dac = dac_state();
  EXPECT_EQ(std::vector<uint8_t>(dac + 31 * 3, dac + 32 * 3), (std::vector<uint8_t>{15, 0, 38}));
}

}  // namespace
