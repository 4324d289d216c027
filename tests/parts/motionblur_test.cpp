// The motion blur: the part in-process, and the buffer's trail and figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "driver/demo.h"
#include "engine/fill.h"
#include "engine/pipeline.h"
#include "gfx/font.h"
#include "gfx/gfxengin.h"
#include "parts/partcalc.h"
#include "parts/parts.h"
#include "tests/parts/harness.h"

namespace {

TEST(MotionBlur, PresentsTheFigureAndItsTrail) {
  START(false);
  std::vector<int> end_cell;  // the left arm's end cell at row 120
  rec.on_present = [&](long, const frame_info& fi) { end_cell.push_back(fi.pixels[(120 + 113) * 640 + 100 + 193]); };
  MotionBlur();
  ASSERT_EQ(rec.presents, 250);
  // Drawn in frame 0 only (the arms rise from there), so it fades by 4 a
  // frame and stays dark until the sinking arms reach row 120 in frame 162.
  for (int f = 0; f < 16; ++f) EXPECT_EQ(end_cell[f], 63 - 4 * f) << f;
  for (int f = 16; f < 162; ++f) EXPECT_EQ(end_cell[f], 0) << f;
  EXPECT_EQ(end_cell[162], 63);
}

class MotionBlurBuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    GFX_init(640, 1020, 0, 0);
    std::fill(std::begin(buf), std::end(buf), 0);
  }
  // One presentation's worth: the cleared window, then the buffer.
  static void frame() {
    GFX_wipearea(0, 0, 640, 480, 0);
    blur_show();
  }
  static int shown(int x, int y) { return getpixel(x + 193, y + 113); }
};

TEST_F(MotionBlurBuffer, TrailFadesBy4AndStops) {
  buf[40 * 256 + 200] = 63;
  std::vector<int> seen;
  for (int f = 0; f < 20; ++f) {
    frame();
    seen.push_back(shown(40, 200));
  }
  std::vector<int> want;
  for (int v = 63; v > 0; v -= 4) want.push_back(v);
  want.resize(20, 0);
  EXPECT_EQ(seen, want);
  // At -1 the cell is neither shown nor lowered further.
  EXPECT_EQ(buf[40 * 256 + 200], -1);
}

TEST_F(MotionBlurBuffer, FigureResetsCrossedTrailTo63) {
  // An arm with its end at row 120 passes through (100, 120): a cell there
  // on its way down (23) and one gone dark (-1) both come back at 63.
  buf[100 * 256 + 120] = 23;
  buf[127 * 256 + 100] = -1;  // on the body
  blur_figure(120);
  frame();
  EXPECT_EQ(shown(100, 120), 63);
  EXPECT_EQ(shown(127, 100), 63);
  EXPECT_EQ(shown(154, 120), 63);
  EXPECT_EQ(shown(127, 20), 63);  // top of the head
  // Next frame with the arms one row higher: the old end fades, the body
  // stays at full brightness.
  blur_figure(119);
  frame();
  EXPECT_EQ(shown(100, 120), 59);
  EXPECT_EQ(shown(100, 119), 63);
  EXPECT_EQ(shown(127, 100), 63);
  // The buffer window lies inside (193, 113) .. (448, 368).
  EXPECT_EQ(getpixel(192, 233), 0);
}

}  // namespace
