// The bitmap font (built from a font picture made here) and the line and
// circle helpers on buf.
#include "font_fixture.h"
#include "gfx/font.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "pcx_files.h"
#include "platform/machine/dos.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>

using namespace pcxtest;

namespace {

struct Font : ::testing::Test {
  TempDir tmp;
  bytes palette;
  void SetUp() override {
    write_file(tmp / "font24.dat", font_picture(palette));
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(tmp.path.c_str()), 0);
    GFX_init(640, 1020, 0, 0);
    font_setcodes();
    font_build();
    ASSERT_EQ(chdir(cwd), 0);
  }
};

}  // namespace

TEST_F(Font, CodesAndPalette) {
  for (int i = 0; i < 45; ++i) EXPECT_EQ(bch[i].code, uint8_t(chars[i])) << i;
  for (int k = 0; k < 768; ++k) ASSERT_EQ(pal[k], palette[k] >> 2) << k;
  // Only DAC entries 254 and 255 come from the font picture.
  const uint8_t* dac = dac_state();
  for (int k = 254 * 3; k < 768; ++k) EXPECT_EQ(dac[k], pal[k]) << k;
}

// puttext against a painter's model: glyph k of the text at x + 22 k, later
// glyphs over earlier ones where they are not transparent.
TEST_F(Font, Puttext) {
  struct {
    const char* text;
    int x, y;
  } cases[] = {{"13", 80, 205}, {"Ab", 100, 300}, {"", 5, 5}, {"ZOO! (A-B)?/'9: X", 0, 600}, {"\xC1 A", 30, 40}};
  for (const auto& c : cases) {
    GFX_setdrawpage(0, 0, 0);
    GFX_wipepage(0x11);
    bytes want(GFX_pagedata[0].adr, GFX_pagedata[0].adr + 640 * 1020);
    for (size_t k = 0; k < std::strlen(c.text); ++k) {
      size_t i = chars.find(c.text[k]);
      if (i == std::string::npos) continue;  // lower case and the like: a gap
      for (int py = 0; py < 22; ++py)
        for (int px = 0; px < 24; ++px)
          if (uint8_t v = glyph_pixel(int(i), px, py)) want[size_t(c.y + py) * 640 + c.x + 22 * k + px] = v;
    }
    puttext(c.x, c.y, c.text);
    for (size_t k = 0; k < want.size(); ++k)
      ASSERT_EQ(GFX_pagedata[0].adr[k], want[k]) << '"' << c.text << "\" at " << k % 640 << "," << k / 640;
  }
}

TEST_F(Font, PuttextInTheDrawWindow) {
  GFX_wipepage(0);
  GFX_setdrawpage(0, 0, 500);
  puttext(80, 205, "1");
  EXPECT_EQ(getpixel(81, 205), glyph_pixel(27, 1, 0));
  GFX_setdrawpage(0, 0, 0);
  EXPECT_EQ(getpixel(81, 705), glyph_pixel(27, 1, 0));
  EXPECT_EQ(getpixel(81, 205), 0);
}

namespace {

// The elements of buf that differ from the fill value.
std::set<std::pair<int, int>> written(int32_t fill) {
  std::set<std::pair<int, int>> s;
  for (int k = 0; k < 65536; ++k)
    if (buf[k] != fill) s.insert({k / 256, k % 256});
  return s;
}

void clear_buf(int32_t fill) {
  for (int32_t& v : buf) v = fill;
}

}  // namespace

TEST(Helpers, Line) {
  using pts = std::set<std::pair<int, int>>;
  struct {
    int x1, y1, x2, y2;
    pts want;
  } cases[] = {
      {10, 10, 13, 11, {{11, 10}, {12, 11}, {13, 11}}},
      {5, 5, 5, 5, {}},
      {13, 11, 10, 10, {{12, 11}, {11, 10}, {10, 10}}},
      {20, 20, 20, 23, {{20, 21}, {20, 22}, {20, 23}}},
      {0, 0, 3, 3, {{1, 1}, {2, 2}, {3, 3}}},
      {3, 3, 0, 0, {{2, 2}, {1, 1}, {0, 0}}},
      {0, 0, 1, 4, {{0, 1}, {0, 2}, {1, 3}, {1, 4}}},  // error -2, 0, 2, -4
      {255, 0, 250, 0, {{254, 0}, {253, 0}, {252, 0}, {251, 0}, {250, 0}}},
  };
  for (const auto& c : cases) {
    clear_buf(-5);
    line(c.x1, c.y1, c.x2, c.y2, 7);
    EXPECT_EQ(written(-5), c.want) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    for (auto [x, y] : c.want) EXPECT_EQ(buf[x * 256 + y], 7);
  }
}

TEST(Helpers, Circle) {
  clear_buf(0);
  Circle1(128, 128, 10, 3);
  auto s = written(0);
  for (auto p : {std::pair{128, 138}, {128, 118}, {138, 128}, {118, 128}}) EXPECT_TRUE(s.count(p));
  // A midpoint circle: every point within half a pixel of the radius,
  // symmetric in all eight octants, one point per column per octant.
  for (auto [x, y] : s) {
    double d = std::hypot(x - 128, y - 128);
    EXPECT_LT(std::abs(d - 10), 0.75) << x << "," << y;
    EXPECT_TRUE(s.count({256 - x, y}) && s.count({x, 256 - y}) && s.count({y, x})) << x << "," << y;
  }
  EXPECT_EQ(s.size(), 56u);

  // Points on or outside the border are skipped.
  clear_buf(0);
  Circle1(0, 100, 5, 3);
  for (auto [x, y] : written(0)) EXPECT_GT(x, 0);
  EXPECT_TRUE(written(0).count({5, 100}));
  clear_buf(0);
  Circle1(250, 250, 10, 3);
  for (auto [x, y] : written(0)) EXPECT_TRUE(x < 255 && y < 255) << x << "," << y;
  clear_buf(0);
  Circle1(128, 128, 0, 3);
  EXPECT_EQ(written(0), (std::set<std::pair<int, int>>{{128, 128}}));
}
