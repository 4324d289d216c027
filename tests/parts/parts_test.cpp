// The first five parts run in-process on the extracted data set: their
// presentation counts with and without Escape, the angles, counters and
// scales they step frame by frame, and the state they leave for the next.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "archive/arj.h"
#include "driver/demo.h"
#include "driver/font.h"
#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvesa.h"
#include "gfx/gfxvgafx.h"
#include "input/multikey.h"
#include "parts/parts.h"
#include "platform/dos.h"
#include "platform/sink.h"
#include "tests/support/run.h"

namespace {

// Sees every presentation and wait of the part under test.
struct recorder : frame_sink {
  std::function<void(long frame, const frame_info&)> on_present;
  long presents = 0;
  std::vector<unsigned> waits;
  std::vector<long> waits_after;  // presentations before each wait
  void present(const frame_info& fi) override {
    if (on_present) on_present(presents, fi);
    ++presents;
  }
  void wait(unsigned ms) override {
    waits.push_back(ms);
    waits_after.push_back(presents);
  }
};
recorder rec;
std::string temp_dir;

// The state the driver gives the first part, with the data extracted into
// a TEMP of this process's own. The font and "font24.dat" are read from the
// current directory, so each test runs in the data directory and goes back
// where it was afterwards (other tests in the same process use relative
// paths).
class PartEnv : public ::testing::Test {
 protected:
  std::filesystem::path was;
  bool ready = false;

  void SetUp() override {
    if (!testrun::have_data()) return;
    was = std::filesystem::current_path();
    if (chdir(QUILLON_DATA) != 0) return;
    static bool extracted = false;
    if (!extracted) {
      temp_dir = testrun::make_temp_dir("parts");
      std::atexit([] { std::filesystem::remove_all(temp_dir); });
      dir = temp_dir + "/";
      execute_cmd(dir.c_str());
      fill_startup_tables();
      font_setcodes();
      Calcsinus(SinTab, CosTab);
      add_sink(&rec);
      extracted = true;
    }
    // Until the data set is complete the parts have nothing to read.
    for (const char* f : {"zorbel.1", "zorbel.2", "zorbel.3", "zorbel.4", "zorbel.6", "zorbel.7", "test.pcx",
                          "test1.pcx", "screen3.pcx", "title.pcx", "tex1.pcx", "tex2.pcx"})
      if (!std::filesystem::exists(temp_dir + "/" + f)) return;
    dir = temp_dir + "/";
    GFX_init(640, 1020, 0, 0);
    VGA_screeninit(0x101);
    font_build();
    GFX_wipepage(0);
    GFX_setdrawpage(0, 0, 0);
    phix = phiy = phiz = phix1 = phiy1 = phiz1 = 0;
    Normierevektor(-65536, -65536, 327680, &light);
    timer = 0;
    pos = 0;
    key_table[1] = 0;
    rec.on_present = nullptr;
    rec.presents = 0;
    rec.waits.clear();
    rec.waits_after.clear();
    ready = true;
  }
  void TearDown() override {
    key_table[1] = 0;
    rec.on_present = nullptr;
    if (!was.empty()) std::filesystem::current_path(was);
  }
};

#define START(escape)                                 \
  ASSERT_TRUE(ready) << "the build makes the data set"; \
  key_table[1] = (escape)

struct IntroPart : PartEnv {};
struct TitlePart : PartEnv {};
struct PhongShading : PartEnv {};
struct MetalShading : PartEnv {};
struct GouraudGalleon : PartEnv {};

bool same_matrix(const int32_t* a, const int32_t* b) { return std::equal(a, a + 9, b); }

// Escape is never read: all four scenes play, and the angles run through
// the guard that keeps table angle 255 out.
TEST_F(IntroPart, PlaysAllScenesEvenWithEscapeHeld) {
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

TEST_F(TitlePart, FortyFramesEachPresentedTwiceThenThreeSeconds) {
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

TEST_F(TitlePart, EscapeDrawsNothingButStillHolds) {
  START(true);
  title();
  EXPECT_EQ(rec.presents, 0);
  EXPECT_EQ(rec.waits, std::vector<unsigned>{3000});
  // The set-up still ran: colours 128 to 255 from the reflection map.
  EXPECT_GE(texmap[0], 128);
}

// The reflection map is addressed by the normal's x and y with offset 128:
// the extreme normals reach 1 and 255, never 0.
TEST_F(TitlePart, ReflectionCoordinatesAtTheExtremes) {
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

TEST_F(PhongShading, TumblesThenSinksAndAdvancesTheAngles) {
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

TEST_F(PhongShading, EscapeRunsOnlyTheSetUp) {
  START(true);
  PhongPart();
  EXPECT_EQ(rec.presents, 0);
  // In the DAC: ramp entry 32 + k is (0, k / 2, min(k, 63)), gradient entry
  // i is (0, i / 2, i), and 254, 255 are the font's.
  const uint8_t* dac = dac_state();
  EXPECT_EQ(std::vector<uint8_t>(dac + 107 * 3, dac + 108 * 3), (std::vector<uint8_t>{0, 37, 63}));
  EXPECT_EQ(std::vector<uint8_t>(dac + 31 * 3, dac + 32 * 3), (std::vector<uint8_t>{0, 15, 31}));
}

// The projection centre's course: down from cy = -100 by 4 a frame to 256,
// 260 for frames 90 to 160, then down by 4 a frame to 596. The top row of
// the drawn ring shows it: the highest projected corner of a visible face
// lies at cy plus an offset that the frame's transformed vertices give.
TEST_F(MetalShading, DropsHoversAndSinks) {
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

TEST_F(MetalShading, EscapeRunsOnlyTheSetUp) {
  START(true);
  quillonmetal();
  EXPECT_EQ(rec.presents, 0);
  // The texture is grabbed, and ramp entry 31 of the DAC is (15, 0, 38).
  EXPECT_TRUE(texmap[0] >= 64 && texmap[0] <= 127);
  const uint8_t* dac = dac_state();
  EXPECT_EQ(std::vector<uint8_t>(dac + 31 * 3, dac + 32 * 3), (std::vector<uint8_t>{15, 0, 38}));
}

TEST_F(GouraudGalleon, GrowsTurnsAndSlidesOut) {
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

TEST_F(GouraudGalleon, EscapeRunsOnlyTheSetUp) {
  START(true);
  ship();
  EXPECT_EQ(rec.presents, 0);
  // In the DAC: gradient entry 31 is (0, 20, 46), ramp entry 107 (63, 37, 0).
  const uint8_t* dac = dac_state();
  EXPECT_EQ(std::vector<uint8_t>(dac + 31 * 3, dac + 32 * 3), (std::vector<uint8_t>{0, 20, 46}));
  EXPECT_EQ(std::vector<uint8_t>(dac + 107 * 3, dac + 108 * 3), (std::vector<uint8_t>{63, 37, 0}));
}

}  // namespace
