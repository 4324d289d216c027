// The title in-process: its presentations and hold, with and without
// Escape, and the reflection map coordinates it shades with.
#include <gtest/gtest.h>

#include <vector>

#include "driver/demo.h"
#include "engine/fill.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "parts/parts.h"
#include "tests/parts/harness.h"

namespace {

TEST(TitlePart, FortyFramesEachPresentedTwiceThenThreeSeconds) {
  START(false);
  std::vector<std::pair<uint8_t, uint8_t>> seen;
  rec.on_present = [&](long, const frame_info&) { seen.push_back({phiy, phiy1}); };
  title();
  ASSERT_EQ(rec.presents, 80);
  for (int f = 0; f < 40; ++f) {
    // First presentation before the step, second after it.
    EXPECT_EQ(seen[2 * f].first, 64 + 2 * f) << f;
    EXPECT_EQ(seen[2 * f].second, 192 - 2 * f) << f;
    EXPECT_EQ(seen[2 * f + 1].first, 66 + 2 * f) << f;
  }
  EXPECT_EQ(rec.waits, std::vector<unsigned>{3000});
  EXPECT_EQ(rec.waits_after, std::vector<long>{80});
}

TEST(TitlePart, EscapeDrawsNothingButStillHolds) {
  START(true);
  title();
  EXPECT_EQ(rec.presents, 0);
  EXPECT_EQ(rec.waits, std::vector<unsigned>{3000});
  // The set-up still ran: colours 128 to 255 from the reflection map.
  EXPECT_GE(texmap[0], 128);
}

// The reflection map is addressed by the normal's x and y with offset 128:
// the extreme normals reach 1 and 255, never 0.
TEST(TitlePart, ReflectionCoordinatesAtTheExtremes) {
  const struct {
    int32_t n, uv;
  } cases[] = {{-65536, 1}, {65536, 255}, {0, 128}, {-516, 128}, {-517, 127}};
  for (const auto& c : cases) {
    gnorm[0] = {c.n, c.n, 0};
    facelist[0] = facerec{};
    indx[0] = {0, 0};
    shade_env(1, 128);
    EXPECT_EQ(facelist[0].ua, c.uv) << c.n;
    EXPECT_EQ(facelist[0].va, c.uv) << c.n;
  }
}

}  // namespace
