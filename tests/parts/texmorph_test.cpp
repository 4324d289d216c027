// The morphing texture in-process: its approach, wait and retreat, its turn
// and the ripple amplitude frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "driver/demo.h"
#include "engine/fill.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "parts/parts.h"
#include "tests/parts/harness.h"

namespace {

TEST(TexMorph, ApproachesWaitsAndRecedes) {
  START(false);
  std::vector<int32_t> z, amp;
  std::vector<uint8_t> turn;
  rec.on_present = [&](long, const frame_info&) {
    z.push_back(point1[0].z);
    amp.push_back(rndm);
    turn.push_back(phiz);
  };
  TexMorph();
  ASSERT_EQ(rec.presents, 639);
  for (int f = 0; f < 639; ++f) {
    int32_t want = f < 290 ? -240 + f : f < 390 ? 50 : 50 - 3 * (f - 389);
    ASSERT_EQ(z[f], want) << "frame " << f;
    ASSERT_EQ(turn[f], uint8_t(2 * f)) << "frame " << f;
    int w = f % 160;
    ASSERT_EQ(amp[f], w <= 80 ? 160 - 4 * w : -160 + 4 * (w - 80)) << "frame " << f;
  }
  EXPECT_EQ(phix, 0);
  EXPECT_EQ(phiy, 0);
  EXPECT_EQ(phiz, 254);
  EXPECT_EQ(timer, 101);
}

}  // namespace
