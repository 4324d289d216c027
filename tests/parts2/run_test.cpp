// The second half of the show's parts run in-process on the extracted data
// set: how many frames each presents with and without Escape, what each
// steps frame by frame, and what it leaves for the next.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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
#include "parts/partcalc.h"
#include "parts/parts.h"
#include "platform/sink.h"

namespace {

struct recorder : frame_sink {
  std::function<void(const frame_info&)> on_present;
  long presents = 0;
  void present(const frame_info& fi) override {
    if (on_present) on_present(fi);
    ++presents;
  }
};
recorder rec;
std::string temp;

bool have_data() { return std::filesystem::exists(std::string(QUILLON_DATA) + "/quillon.pak"); }

// The show runs in the data directory (the font comes from there); each
// test returns to where it started.
struct in_data_dir {
  std::filesystem::path was = std::filesystem::current_path();
  bool ok = chdir(QUILLON_DATA) == 0;
  ~in_data_dir() { std::filesystem::current_path(was); }
};

// What the driver has set up when the parts start, with the data extracted
// into a TEMP of this process's own; later calls reset the shared state.
bool start(bool escape) {
  static int ready = 0;  // 1 set up, -1 the data set is missing files
  if (ready == 0) {
    ready = -1;
    if (!have_data()) return false;
    std::string t = (std::filesystem::temp_directory_path() / "quillon-parts2-XXXXXX").string();
    if (!mkdtemp(t.data())) return false;
    temp = t;
    std::atexit([] { std::filesystem::remove_all(temp); });
    dir = temp + "/";
    execute_cmd(dir.c_str());
    for (const char* name : {"zorbel.5", "zorbel.8", "zorbel.9", "screen3.pcx", "screen4.pcx", "screen5.pcx", "tex.pcx",
                             "tex3.pcx", "bump.pcx"})
      if (!std::filesystem::exists(temp + "/" + name)) return false;
    fill_startup_tables();
    font_setcodes();
    Calcsinus(SinTab, CosTab);
    GFX_init(640, 1020, 0, 0);
    VGA_screeninit(0x101);
    font_build();
    add_sink(&rec);
    ready = 1;
  }
  if (ready < 0) return false;
  dir = temp + "/";
  GFX_wipepage(0);
  GFX_setdrawpage(0, 0, 0);
  GFX_setviewpage(0, 0, 0);
  phix = phiy = phiz = phix1 = phiy1 = phiz1 = 0;
  Normierevektor(-65536, -65536, 327680, &light);
  timer = 0;
  pos = pos1 = 0;
  key_table[1] = escape;
  rec.on_present = nullptr;
  rec.presents = 0;
  return true;
}

#define START(escape)   \
  in_data_dir data_dir_; \
  ASSERT_TRUE(data_dir_.ok && start(escape)) << "the build makes the data set"

// The parts that test Escape draw nothing when it is held from the start;
// the picture part has no test and shows all its frames.
TEST(Parts2, EscapeHeldFromTheStart) {
  const struct {
    const char* name;
    void (*run)();
    long presents;
  } parts[] = {{"TexMorph", TexMorph, 0},   {"bowl", bowl, 0},         {"MotionBlur", MotionBlur, 0},
               {"PicPart", PicPart, 580},   {"BumpPart", BumpPart, 0}, {"PhongTex", PhongTex, 0},
               {"LivingVirus", LivingVirus, 0}, {"EndPart", EndPart, 0}};
  for (const auto& p : parts) {
    START(true);
    p.run();
    EXPECT_EQ(rec.presents, p.presents) << p.name;
  }
}

TEST(TexMorph, ApproachesWaitsAndRecedes) {
  START(false);
  std::vector<int32_t> z, amp;
  std::vector<uint8_t> turn;
  rec.on_present = [&](const frame_info&) {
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

TEST(Bowl, RisesTurnsAndSinks) {
  START(false);
  std::vector<std::pair<uint8_t, uint8_t>> angles;
  rec.on_present = [&](const frame_info&) { angles.push_back({phix, phiy}); };
  bowl();
  ASSERT_EQ(rec.presents, 300);
  for (int t = 0; t < 300; ++t) {
    EXPECT_EQ(angles[t].first, uint8_t(2 * t)) << t;
    EXPECT_EQ(angles[t].second, uint8_t(4 * t)) << t;
  }
  EXPECT_EQ(timer, 300);
  // Texture 0 holds tex.pcx, whose colours are 64 to 127.
  for (int k = 0; k < 65536; k += 257) EXPECT_TRUE(texmap[k] >= 64 && texmap[k] <= 127) << k;
}

TEST(MotionBlur, PresentsTheFigureAndItsTrail) {
  START(false);
  std::vector<int> end_cell;  // the left arm's end cell at row 120
  rec.on_present = [&](const frame_info& fi) { end_cell.push_back(fi.pixels[(120 + 113) * 640 + 100 + 193]); };
  MotionBlur();
  ASSERT_EQ(rec.presents, 250);
  // Drawn in frame 0 only (the arms rise from there), so it fades by 4 a
  // frame and stays dark until the sinking arms reach row 120 in frame 162.
  for (int f = 0; f < 16; ++f) EXPECT_EQ(end_cell[f], 63 - 4 * f) << f;
  for (int f = 16; f < 162; ++f) EXPECT_EQ(end_cell[f], 0) << f;
  EXPECT_EQ(end_cell[162], 63);
}

TEST(PicPart, ViewRowsAsPresented) {
  START(false);
  std::vector<int> rows;
  rec.on_present = [&](const frame_info& fi) {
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

TEST(BumpPart, SlidesAcrossAndLeaves) {
  START(false);
  std::vector<uint8_t> dac;
  rec.on_present = [&](const frame_info& fi) {
    if (dac.empty()) dac.assign(fi.dac, fi.dac + 768);
  };
  BumpPart();
  EXPECT_EQ(rec.presents, 195);
  EXPECT_EQ(timer, 195);
  EXPECT_EQ(phix, 134);
  EXPECT_EQ(phiz, 134);
  // The object's ramp runs into pink; the caption colours are the font's.
  ASSERT_EQ(dac.size(), 768u);
  const struct {
    int entry, r, g, b;
  } ramp[] = {{1, 0, 1, 0}, {31, 0, 46, 20}, {32, 0, 0, 0}, {95, 63, 0, 31}, {96, 63, 0, 32}, {107, 63, 22, 43}};
  for (const auto& e : ramp) {
    EXPECT_EQ(dac[3 * e.entry], e.r) << e.entry;
    EXPECT_EQ(dac[3 * e.entry + 1], e.g) << e.entry;
    EXPECT_EQ(dac[3 * e.entry + 2], e.b) << e.entry;
  }
}

TEST(PhongTex, GrowsRocksAndSinks) {
  START(false);
  std::vector<uint8_t> rock;
  rec.on_present = [&](const frame_info&) { rock.push_back(phix); };
  PhongTex();
  ASSERT_EQ(rec.presents, 247);
  EXPECT_EQ(rock[0], 192);
  EXPECT_EQ(rock[33], 126);
  EXPECT_EQ(rock[99], 2);
  EXPECT_EQ(rock[165], 126);
  for (int f = 175; f < 247; ++f) EXPECT_EQ(rock[f], 146) << f;
  EXPECT_EQ(light.x, -12612);
  EXPECT_EQ(light.y, -12612);
  EXPECT_EQ(light.z, -63060);
}

TEST(PhongTex, EscapeStillTurnsTheLight) {
  START(true);
  PhongTex();
  EXPECT_EQ(rec.presents, 0);
  EXPECT_EQ(light.z, -63060);
}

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

TEST(EndPart, WindowedScroll) {
  START(false);
  long first_text = -1;
  rec.on_present = [&](const frame_info& fi) {
    EXPECT_EQ(fi.view_y, 25);
    // The background is calm where the text starts: a frame that differs
    // from the band below page row 540 carries text.
    if (first_text < 0) {
      const uint8_t* page = GFX_pagedata[0].adr;
      for (int y = 25; y < 505 && first_text < 0; ++y)
        for (int x = 0; x < 640; ++x)
          if (page[y * 640 + x] != page[(y + 515) * 640 + x]) {
            first_text = rec.presents;
            break;
          }
    }
  };
  EndPart();
  EXPECT_EQ(rec.presents, 2987);
  EXPECT_EQ(first_text, 5);
  // Text drawn outside the window never reached the background band.
  // (The band is compared with a fresh decoding of the picture.)
  std::vector<uint8_t> band(GFX_pagedata[0].adr + 540 * 640, GFX_pagedata[0].adr + 1020 * 640);
  GFX_setdrawpage(0, 0, 540);
  GFX_loadpcx(build_fname("screen5.pcx"), pal);
  GFX_setdrawpage(0, 0, 0);
  EXPECT_TRUE(std::equal(band.begin(), band.end(), GFX_pagedata[0].adr + 540 * 640));
}

}  // namespace
