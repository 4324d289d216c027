// The living viruses: the part in-process (where the trails go), the
// groups' rules and the samples at the window's edges.
#include <gtest/gtest.h>

#include <vector>

#include "driver/demo.h"
#include "engine/fill.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "gfx/pcx.h"
#include "parts/partcalc.h"
#include "parts/parts.h"
#include "tests/parts/harness.h"

namespace {

TEST(LivingVirus, TrailsStayInTheirArea) {
  START(false);
  // The band as the earlier parts leave it: screen3.pcx.
  GFX_setdrawpage(0, 0, 530);
  GFX_loadpcx(build_fname("screen3.pcx"), pal);
  GFX_setdrawpage(0, 0, 0);
  LivingVirus();
  ASSERT_EQ(rec.presents, 2000);
  const uint8_t* page = GFX_pagedata[0].adr;
  long trail = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      uint8_t c = page[y * 640 + x], band = page[(530 + y) * 640 + x];
      if (x >= 560) {
        ASSERT_EQ(c, band) << x << ", " << y;
      } else if (c != band) {
        ASSERT_TRUE(c >= 32 && c <= 126) << x << ", " << y;
        ++trail;
      }
    }
  // Sixteen viruses over 2000 frames leave many thousands of trail pixels.
  EXPECT_GT(trail, 5000);
  // The caption strip is restored from the band; after frame 67 the
  // caption has gone.
  for (int y = 400; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(page[y * 640 + x], page[(530 + y) * 640 + x]) << x << ", " << y;
}

TEST(LivingVirus, GroupRules) {
  const struct {
    virus_group g;
    bool vertical;
    int a, b;
    virus_move want;
  } cases[] = {
      // Red: only the background (below 32) is free.
      {virus_red, false, 5, 31, move_random},
      {virus_red, false, 5, 32, move_towards_a},
      {virus_red, true, 40, 7, move_towards_b},
      {virus_red, false, 32, 62, move_none},
      {virus_red, false, 200, 0, move_towards_b},
      // Green crosses red trails, stops at green and blue.
      {virus_green, false, 40, 63, move_random},
      {virus_green, true, 63, 64, move_towards_a},
      {virus_green, false, 100, 10, move_towards_b},
      {virus_green, false, 64, 96, move_none},
      // Blue: the bands below 64 and 64 to 95 are judged apart.
      {virus_blue, false, 10, 20, move_random},
      {virus_blue, false, 70, 90, move_random},
      {virus_blue, true, 70, 90, move_random},
      {virus_blue, false, 40, 70, move_towards_a},
      {virus_blue, false, 70, 100, move_towards_a},
      {virus_blue, true, 100, 95, move_towards_b},
      {virus_blue, false, 100, 120, move_none},
      // Both horizontal neighbours in a red trail: no horizontal move, but
      // the vertical random step takes the whole band below 64.
      {virus_blue, false, 40, 50, move_none},
      {virus_blue, true, 40, 50, move_random},
      {virus_blue, false, 20, 50, move_none},
      {virus_blue, true, 20, 50, move_random},
  };
  for (const auto& c : cases)
    EXPECT_EQ(virus_rule(c.g, c.vertical, c.a, c.b), c.want)
        << "group " << c.g << (c.vertical ? " vertical " : " horizontal ") << c.a << ", " << c.b;
}

TEST(LivingVirus, Groups) {
  const virus_group want[16] = {virus_red,   virus_red,   virus_red,   virus_red,   virus_red,   virus_red,
                                virus_green, virus_green, virus_green, virus_green, virus_green, virus_blue,
                                virus_blue,  virus_blue,  virus_blue,  virus_blue};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(virus_group_of(k), want[k]) << k;
}

TEST(LivingVirus, SamplesOutsideTheWindowAreFreeGround) {
  GFX_init(640, 1020, 0, 0);
  GFX_setdrawpage(0, 0, 0);
  // The byte before a row's column 0 is the previous row's last pixel; the
  // sample left of column 0 must not see it, nor anything above row 0.
  GFX_setpixel(639, 4, 77);
  GFX_setpixel(0, 5, 40);
  GFX_setpixel(7, 0, 99);
  EXPECT_EQ(virus_sample(-1, 5), 0);
  EXPECT_EQ(virus_sample(7, -1), 0);
  EXPECT_EQ(virus_sample(-1, 0), 0);
  EXPECT_EQ(virus_sample(0, 5), 40);
  EXPECT_EQ(virus_sample(7, 0), 99);
  EXPECT_EQ(virus_sample(639, 4), 77);
}

}  // namespace
