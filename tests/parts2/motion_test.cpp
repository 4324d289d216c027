// The picture part's falling body and the motion-blur buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "driver/font.h"
#include "gfx/gfxengin.h"
#include "parts/partcalc.h"

namespace {

std::vector<int32_t> view_rows() {
  std::vector<int32_t> rows;
  fallstate s = fall_start;
  for (int f = 0; f < 580; ++f) {
    rows.push_back(fall_row(s));
    fall_step(s);
  }
  return rows;
}

// The first frame at or after from whose row is value.
int first_at(const std::vector<int32_t>& rows, int from, int32_t value) {
  for (int f = from; f < int(rows.size()); ++f)
    if (rows[f] == value) return f;
  return -1;
}

}  // namespace

TEST(PicPart, ViewRowCourse) {
  const auto rows = view_rows();
  EXPECT_EQ(rows[0], 500);
  EXPECT_EQ(first_at(rows, 0, 0), 142);
  // Bounces: the peak row, the frame it is first reached, the next landing.
  const struct {
    int from;
    int32_t peak;
    int peak_frame, landing;
  } bounces[] = {{143, 127, 211, 285}, {286, 32, 316, 358}, {359, 8, 373, -1}};
  for (const auto& b : bounces) {
    int end = b.landing < 0 ? 395 : b.landing;
    EXPECT_EQ(*std::max_element(rows.begin() + b.from, rows.begin() + end), b.peak);
    EXPECT_EQ(first_at(rows, b.from, b.peak), b.peak_frame);
    if (b.landing >= 0) {
      EXPECT_EQ(first_at(rows, b.peak_frame, 0), b.landing);
    }
  }
  for (int f = 395; f < 580; ++f) EXPECT_EQ(rows[f], 0) << "frame " << f;
  EXPECT_NE(rows[394], 0);
  EXPECT_GE(*std::min_element(rows.begin(), rows.end()), 0);
  // Black only while the view starts at row 480 or below.
  EXPECT_GE(rows[28], 480);
  EXPECT_LT(rows[29], 480);
}

TEST(PicPart, LandingDipsTruncateToRowZero) {
  // At each landing y goes slightly below 0; the row must not.
  fallstate s = fall_start;
  int dips = 0;
  for (int f = 0; f < 580; ++f) {
    fall_step(s);
    if (s.y < 0) {
      ++dips;
      EXPECT_GT(s.y, -1.0f);
      EXPECT_EQ(fall_row(s), 0);
    }
  }
  EXPECT_GE(dips, 3);
}

class MotionBlurBuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool pages = false;
    if (!pages) GFX_init(640, 1020, 0, 0);
    pages = true;
    GFX_setdrawpage(0, 0, 0);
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
