// The picture part: the view rows as presented in-process, and the falling
// body's course with its bounces and landings.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "driver/demo.h"
#include "engine/fill.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "parts/partcalc.h"
#include "parts/parts.h"
#include "tests/parts/harness.h"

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


TEST(PicPart, ViewRowsAsPresented) {
  START(false);
  std::vector<int> rows;
  rec.on_present = [&](long, const frame_info& fi) {
    EXPECT_EQ(fi.view_page, 0);
    EXPECT_EQ(fi.view_x, 0);
    rows.push_back(fi.view_y);
  };
  PicPart();
  ASSERT_EQ(rows.size(), 580u);
  EXPECT_EQ(rows[0], 500);
  EXPECT_EQ(rows[142], 0);
  EXPECT_EQ(rows[211], 127);
  EXPECT_EQ(rows[316], 32);
  EXPECT_EQ(rows[373], 8);
  for (int f = 395; f < 580; ++f) EXPECT_EQ(rows[f], 0) << f;
}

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

}  // namespace
