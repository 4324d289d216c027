// The Intro in-process: all four scenes whatever the keys, the angles it
// steps frame by frame and the state it leaves for the next parts.
#include <gtest/gtest.h>

#include <vector>

#include "driver/demo.h"
#include "engine/fill.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "parts/parts.h"
#include "tests/parts/harness.h"

namespace {

// Escape is never read: all four scenes play, and the angles run through
// the guard that keeps table angle 255 out.
TEST(IntroPart, PlaysAllScenesEvenWithEscapeHeld) {
  START(true);
  std::vector<uint8_t> seen_phiy, seen_phix, seen_phiz;
  rec.on_present = [&](long, const frame_info&) {
    seen_phiy.push_back(phiy);
    seen_phix.push_back(phix);
    seen_phiz.push_back(phiz);
  };
  Intro();
  ASSERT_EQ(rec.presents, 550);
  EXPECT_TRUE(rec.waits.empty());
  // Scene 1: phiy 127 + 2f up to 253, then 0 instead of 255; phix 2f.
  for (int f = 0; f < 175; ++f) {
    EXPECT_EQ(seen_phiy[f], f < 64 ? 127 + 2 * f : 2 * (f - 64)) << "scene 1 frame " << f;
    EXPECT_EQ(seen_phix[f], (2 * f) % 256) << "scene 1 frame " << f;
  }
  EXPECT_EQ(seen_phiy[63], 253);
  EXPECT_EQ(seen_phiy[64], 0);
  // The ripples step phiz by 8 from 0; scene 3 restarts phiy at 127.
  for (int f = 0; f < 50; ++f) {
    EXPECT_EQ(seen_phiz[175 + f], (8 * f) % 256) << "scene 2 frame " << f;
    EXPECT_EQ(seen_phiz[500 + f], (8 * f) % 256) << "scene 4 frame " << f;
  }
  for (int f = 0; f < 275; ++f)
    EXPECT_EQ(seen_phiy[225 + f], uint8_t(f < 64 ? 127 + 2 * f : 2 * (f - 64))) << "scene 3 frame " << f;
  // What the next parts inherit.
  EXPECT_EQ(phix, 94);
  EXPECT_EQ(phiz, 144);
  // The last ripple frame used phiz = 392 mod 256 = 136: grid point k ran at
  // angle 2k + 136, so points 60, 92, 124 and 28 show the paths at angles
  // 0, 64, 128 and 192.
  const struct {
    int k, dx, dy;
  } ripple[] = {{60, 5, -10}, {92, -10, -5}, {124, -4, 9}, {28, 10, 4}};
  for (const auto& r : ripple) {
    EXPECT_EQ(point1[r.k].x - point[r.k].x, r.dx) << "point " << r.k;
    EXPECT_EQ(point1[r.k].y - point[r.k].y, r.dy) << "point " << r.k;
    EXPECT_EQ(point1[r.k].z, 0);
  }
  // Texture pairs 0, 15, ..., 239 along the grid.
  EXPECT_EQ(p[0].u, 0);
  EXPECT_EQ(p[1].u, 15);
  EXPECT_EQ(p[255].u, 239);
  EXPECT_EQ(p[255].v, 239);
  EXPECT_EQ(p[16].v, 15);
}

}  // namespace
