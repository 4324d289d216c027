// The Gouraud galleon in-process: its scale, turn and tilt frame by frame,
// and the set-up that Escape leaves.
#include <gtest/gtest.h>

#include <cmath>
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

TEST(GouraudGalleon, GrowsTurnsAndSlidesOut) {
  START(false);
  // A vertex with all three coordinates away from zero shows the scale.
  int probe = -1;
  rec.on_present = [&](long f, const frame_info&) {
    if (probe < 0) {
      for (int i = 0; i < 400 && probe < 0; ++i)
        if (std::fabs(tst[i].x) > 0.3f && std::fabs(tst[i].y) > 0.3f) probe = i;
      ASSERT_GE(probe, 0);
    }
    float k = float(f < 24 ? 5 + f : 29);
    EXPECT_EQ(point1[probe].x, int32_t(tst[probe].x * k)) << "frame " << f;
    EXPECT_EQ(point1[probe].y, int32_t(tst[probe].y * k)) << "frame " << f;
    // The turn about z: 127, 131, ..., 251, then 0, 4, ... up to 68 from
    // frame 177 on; the tilt about x stays at 200.
    int angle = f < 32 ? 127 + 4 * f : f < 177 ? 4 * (f - 32) % 256 : 68;
    int32_t m[9];
    Calrotzmat(angle, m);
    EXPECT_TRUE(same_matrix(rotz, m)) << "frame " << f << " angle " << angle;
    Calrotxmat(200, m);
    EXPECT_TRUE(same_matrix(rotx, m)) << "frame " << f;
  };
  ship();
  EXPECT_EQ(rec.presents, 287);
  EXPECT_EQ(timer, 287);
  EXPECT_EQ(phiy, 68);
  EXPECT_EQ(pos, 1);
}

TEST(GouraudGalleon, EscapeRunsOnlyTheSetUp) {
  START(true);
  ship();
  EXPECT_EQ(rec.presents, 0);
  // In the DAC: gradient entry 31 is (0, 20, 46), ramp entry 107 (63, 37, 0).
  const uint8_t* dac = dac_state();
  EXPECT_EQ(std::vector<uint8_t>(dac + 31 * 3, dac + 32 * 3), (std::vector<uint8_t>{0, 20, 46}));
  EXPECT_EQ(std::vector<uint8_t>(dac + 107 * 3, dac + 108 * 3), (std::vector<uint8_t>{63, 37, 0}));
}

}  // namespace
