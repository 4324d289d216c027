// The scan-conversion core and every filler: the edge walk, the row fill
// with its rounding offset, the clip, the pixel rules and the front ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/fill.h"
#include "engine/fill_core.h"
#include "engine/pipeline.h"
#include "gfx/font.h"
#include "tests/engine/page.h"

using namespace enginetest;

namespace {

struct Fill : ::testing::Test {
  void SetUp() override { init_page(); }
};

using Page = std::vector<uint8_t>;

Page blank(uint8_t bg = 0) { return Page(640 * 1020, bg); }
uint8_t& at(Page& pg, int x, int y) { return pg[y * 640 + x]; }

int count_nonzero(const Page& pg) {
  int n = 0;
  for (uint8_t b : pg) n += b != 0;
  return n;
}

TEST_F(Fill, FlatColourStaysFlat) {
  const scrvert S[3] = {{100, 50}, {300, 200}, {150, 400}};
  int area = -1;
  for (int k : {1, 37, 128, 255}) {
    GFX_wipepage(0);
    spoly3(S, k, k, k);
    Page pg = snapshot();
    int n = 0;
    for (uint8_t b : pg) {
      if (b == 0) continue;
      ASSERT_EQ(b, k);
      ++n;
    }
    if (area < 0) area = n;
    EXPECT_EQ(n, area) << k;
  }
  EXPECT_GT(area, 20000);
}

TEST_F(Fill, SingleRowKeepsTheEdgesWalkedLast) {
  // All on row 10: S1S2 leaves 10 on the left, S3S1 then overwrites it with
  // 15; the long edge S2S3 leaves 20 on the right.
  const scrvert S[3] = {{10, 10}, {20, 10}, {15, 10}};
  spoly3(S, 9, 9, 9);
  Page want = blank();
  for (int x = 15; x <= 20; ++x) at(want, x, 10) = 9;
  EXPECT_EQ(snapshot(), want);
}

TEST_F(Fill, TwoVerticesOnTheTopRow) {
  // Either order of the top pair gives the same triangle: row r spans
  // columns r to 40 - r, 121 pixels.
  Page want = blank();
  for (int r = 10; r <= 20; ++r)
    for (int x = r; x <= 40 - r; ++x) at(want, x, r) = 3;
  const scrvert orders[2][3] = {{{10, 10}, {30, 10}, {20, 20}}, {{30, 10}, {10, 10}, {20, 20}}};
  for (auto& S : orders) {
    GFX_wipepage(0);
    spoly3(S, 3, 3, 3);
    EXPECT_EQ(snapshot(), want) << S[0].x;
  }
}

TEST_F(Fill, EdgeEndsShortOfItsVertex) {
  // The long edge runs 10 columns over 3 rows: steps of 853/256 reach
  // column 109 on the last row, one short of the vertex at 110.
  const scrvert S[3] = {{110, 103}, {100, 103}, {100, 100}};
  spoly3(S, 4, 4, 4);
  Page want = blank();
  const int right[4] = {100, 103, 106, 109};
  for (int r = 0; r < 4; ++r)
    for (int x = 100; x <= right[r]; ++x) at(want, x, 100 + r) = 4;
  EXPECT_EQ(snapshot(), want);
}

TEST_F(Fill, ClipSparesColumnZeroRowZeroAndAllBeyond) {
  // Triangles far larger than the screen, one reaching rows below 0 and
  // beyond the edge tables' 3000: exactly columns 1..639 of rows 1..479.
  Page want = blank();
  for (int y = 1; y < 480; ++y)
    for (int x = 1; x < 640; ++x) at(want, x, y) = 6;
  const scrvert big[][3] = {
      {{-2000, -2000}, {4000, -2000}, {-2000, 4000}},
      {{-10, -5000}, {5000, 4000}, {-10, 4000}},
      {{-3000, -3000}, {8000, -3000}, {-3000, 9000}},
  };
  for (auto& S : big) {
    GFX_wipepage(0);
    spoly3(S, 6, 6, 6);
    EXPECT_EQ(snapshot(), want) << S[0].x << "," << S[0].y;
  }
  // Entirely off the tables: nothing at all.
  const scrvert off[][3] = {{{10, -300}, {50, -200}, {20, -100}}, {{10, 3100}, {50, 3200}, {20, 3300}}};
  for (auto& S : off) {
    GFX_wipepage(0);
    spoly3(S, 6, 6, 6);
    EXPECT_EQ(count_nonzero(snapshot()), 0);
  }
}

// Textures: texture 0 has transparent texels, texture 1 others.
uint8_t tex0(int u, int v) { return (u + v) % 3 == 0 ? 0 : uint8_t((u * 7 + v * 3) % 120 + 1); }
uint8_t tex1(int u, int v) { return u % 4 == 0 ? 0 : uint8_t((u * 5 + v) % 100 + 1); }
void fill_textures() {
  for (int u = 0; u < 256; ++u)
    for (int v = 0; v < 256; ++v) {
      texmap[u * 256 + v] = tex0(u, v);
      texmap[65536 + u * 256 + v] = tex1(u, v);
    }
}

TEST_F(Fill, TexelZeroIsTransparentButNotForTheWaveFiller) {
  const scrvert S[3] = {{50, 40}, {200, 90}, {80, 180}};
  spoly3(S, 1, 1, 1);
  const Page shape = snapshot();
  std::fill(std::begin(texmap), std::end(texmap), 0);
  rndm = 0;
  GFX_wipepage(9);
  Texture_poly3(S, 0, 0, 255, 0, 0, 255, 0);
  GorTex_poly3(S, 0, 0, 255, 0, 0, 255, 5, 5, 5, 1);
  EXPECT_EQ(snapshot(), blank(9));
  mTexture_poly3(S, 0, 0, 255, 0, 0, 255);
  Page pg = snapshot();
  for (size_t k = 0; k < pg.size(); ++k) ASSERT_EQ(pg[k], shape[k] ? 0 : 9) << k;
}

TEST_F(Fill, ShadedTexture) {
  fill_textures();
  const scrvert S[3] = {{50, 40}, {200, 90}, {80, 180}};
  spoly3(S, 1, 1, 1);
  const Page shape = snapshot();
  GFX_wipepage(0);
  // All shades 0: exactly the plain filler.
  Texture_poly3(S, 3, 10, 250, 20, 40, 240, 0);
  const Page plain = snapshot();
  GFX_wipepage(0);
  GorTex_poly3(S, 3, 10, 250, 20, 40, 240, 0, 0, 0, 0);
  EXPECT_EQ(snapshot(), plain);
  // A texel of 120 with shade 10 is capped at 127; 100 + 20 stays 120.
  const struct {
    uint8_t texel;
    int shade, colour;
  } cases[] = {{120, 10, 127}, {100, 20, 120}, {127, 0, 127}, {1, 200, 127}};
  for (auto& c : cases) {
    texmap[65536 + 7 * 256 + 8] = c.texel;
    GFX_wipepage(0);
    GorTex_poly3(S, 7, 8, 7, 8, 7, 8, c.shade, c.shade, c.shade, 1);
    Page pg = snapshot();
    for (size_t k = 0; k < pg.size(); ++k) ASSERT_EQ(pg[k], shape[k] ? c.colour : 0) << k;
  }
}

double rc(int i) { return i < 256 ? std::cos((360 * i / 255) * 3.141592653589793 / 180) : 0.0; }

TEST_F(Fill, PhongAndBumpColours) {
  const scrvert S[3] = {{50, 40}, {200, 90}, {80, 180}};
  const struct {
    int angle, colour;
  } cases[] = {{0, 107}, {32, 85}, {63, 34}, {64, 32}, {100, 32}, {180, 32}};
  std::fill(std::begin(buf), std::end(buf), 0);
  for (auto& c : cases) {
    GFX_wipepage(0);
    V_Fastphong_poly3(S, c.angle, c.angle, c.angle);
    Page pg = snapshot();
    int n = 0;
    for (uint8_t b : pg) {
      if (!b) continue;
      ASSERT_EQ(b, c.colour) << c.angle;
      ++n;
    }
    EXPECT_GT(n, 5000);
    // A flat height map changes nothing.
    GFX_wipepage(0);
    Bump_poly3(S, c.angle, c.angle, c.angle, 0, 0, 127, 0, 0, 127);
    EXPECT_EQ(snapshot(), pg) << c.angle;
  }
  // Varying angles over zero heights: still the plain Phong filler.
  GFX_wipepage(0);
  V_Fastphong_poly3(S, 0, 90, 40);
  const Page phong = snapshot();
  GFX_wipepage(0);
  Bump_poly3(S, 0, 90, 40, 3, 9, 120, 50, 60, 127);
  EXPECT_EQ(snapshot(), phong);
  // Angle 0 over height 255: 0 - 31 wraps to 224 (316 degrees), 32 + 53.
  std::fill(std::begin(buf), std::end(buf), 255);
  GFX_wipepage(0);
  Bump_poly3(S, 0, 0, 0, 0, 0, 127, 0, 0, 127);
  for (uint8_t b : snapshot()) ASSERT_TRUE(b == 0 || b == 85);
  EXPECT_EQ(int(32 + std::trunc(rc(224) * 75.0)), 85);
}

// The bump rule at the ends of the brightness table and of its wrap, over
// flat height maps: angle - height / 8 (truncating), +255 below 0, dark
// outside 0 .. 360. Heights below 0 and far outside the map's range reach
// every end.
TEST_F(Fill, BumpAngleEnds) {
  const scrvert S[3] = {{50, 40}, {200, 90}, {80, 180}};
  const std::vector<int32_t> saved(std::begin(buf), std::end(buf));
  const struct {
    int angle, height, i;  // i: the table index the rule must reach
  } cases[] = {
      {0, 0, 0},       {255, 0, 255},      {0, 8, 254},          {0, 2040, 0},           {0, 2047, 0},
      {0, 2048, -1},   {255, -840, 360},   {255, -847, 360},     {255, -848, -1},        {100, -9, 101},
      {100, -7, 100},  {7, 71, 254},       {0, INT32_MAX, -1},   {255, INT32_MIN, -1},   {10, 800, 165},
  };
  for (auto& c : cases) {
    std::fill(std::begin(buf), std::end(buf), c.height);
    GFX_wipepage(0);
    Bump_poly3(S, c.angle, c.angle, c.angle, 0, 0, 127, 0, 0, 127);
    const int colour = c.i < 0 ? 32 : 32 + std::max(0, int(std::trunc(rc(c.i) * 75.0)));
    int n = 0;
    for (uint8_t b : snapshot()) {
      if (!b) continue;
      ASSERT_EQ(b, colour) << c.angle << " " << c.height;
      ++n;
    }
    EXPECT_GT(n, 5000);
  }
  std::copy(saved.begin(), saved.end(), std::begin(buf));
}

TEST_F(Fill, PhongTexture) {
  const scrvert S[3] = {{50, 40}, {200, 90}, {80, 180}};
  const struct {
    uint8_t texel;
    int angle, colour;  // colour -1: not written
  } cases[] = {{0, 0, -1}, {100, 0, 127}, {50, 0, 82}, {50, 32, 72}, {50, 64, 50}, {90, 180, 90}};
  for (auto& c : cases) {
    texmap[12 * 256 + 34] = c.texel;
    GFX_wipepage(5);
    PhongTex_poly3(S, 12, 34, 12, 34, 12, 34, c.angle, c.angle, c.angle, 0);
    int n = 0;
    for (uint8_t b : snapshot()) {
      if (b == 5) continue;
      ASSERT_EQ(b, c.colour) << int(c.texel) << " " << c.angle;
      ++n;
    }
    if (c.colour < 0)
      EXPECT_EQ(n, 0);
    else
      EXPECT_GT(n, 5000);
  }
}

TEST_F(Fill, QuadSplitsAlongP1P4) {
  fill_textures();
  for (int u = 0; u < 256; ++u)
    for (int v = 0; v < 256; ++v) texmap[u * 256 + v] = uint8_t(u);
  // A square with P1, P2, P4, P3 around its outline; P1 top left, P4
  // bottom right. Corner c alone has u = 200, so the first triangle
  // (P1, P3, P4) below the diagonal shades away from 10 while the second
  // (P1, P2, P4), drawn later, is flat 10 and wins on the diagonal.
  vertexrec P[4] = {};
  const int xy[4][2] = {{-100, -100}, {-90, -100}, {-100, -90}, {-90, -90}};
  for (int k = 0; k < 4; ++k) {
    P[k].x = xy[k][0];
    P[k].y = xy[k][1];
    P[k].z = 0;  // projects to cx + x, cy + y
    project_vertex(P[k]);
  }
  Textureface(P[0], P[1], P[2], P[3], 200, 200, 10, 5, 10, 5, 200, 5, 10, 5, 0);
  Page pg = snapshot();
  int n = 0;
  for (int y = 100; y <= 110; ++y)
    for (int x = 100; x <= 110; ++x) {
      ++n;
      if (x >= y)
        EXPECT_EQ(px(x, y), 10) << x << "," << y;
      else
        EXPECT_GT(px(x, y), 10) << x << "," << y;
    }
  EXPECT_EQ(count_nonzero(pg), n);  // the square without a gap, nothing else
  // The wave quad makes the same two calls.
  rndm = 37;
  GFX_wipepage(0);
  mTextureFace(P[0], P[1], P[2], P[3], 200, 200, 10, 5, 20, 6, 200, 7, 30, 8);
  pg = snapshot();
  GFX_wipepage(0);
  const scrvert A[3] = {{100, 100}, {100, 110}, {110, 110}}, B[3] = {{100, 100}, {110, 100}, {110, 110}};
  mTexture_poly3(A, 10, 5, 200, 7, 30, 8);
  mTexture_poly3(B, 10, 5, 20, 6, 30, 8);
  EXPECT_EQ(snapshot(), pg);
}

TEST_F(Fill, FrontEndsProjectAndPassTheirArguments) {
  fill_textures();
  for (int k = 0; k < 65536; ++k) buf[k] = (k * 37) % 256;
  rndm = -60;
  auto rec = [](int32_t x, int32_t y, int32_t z) {
    vertexrec r{};
    r.x = x;
    r.y = y;
    r.z = z;
    project_vertex(r);
    return r;
  };
  // Projected by hand with centre (320, 200): sx = 320 + (-100 x) / (z - 100).
  const vertexrec P = rec(10, -7, -3), Q = rec(-150, 40, 20), R = rec(60, 90, -50), P4 = rec(-40, -60, 0);
  const scrvert S[3] = {{329, 194}, {133, 250}, {360, 260}};
  const scrvert q1[3] = {{329, 194}, {360, 260}, {280, 140}}, q2[3] = {{329, 194}, {133, 250}, {280, 140}};
  struct pair {
    const char* name;
    std::function<void()> front, direct;
  };
  const pair cases[] = {
      {"Gouraudtria", [&] { Gouraudtria(P, Q, R, 10, 60, 200, 320, 200); }, [&] { spoly3(S, 10, 60, 200); }},
      {"Texture_triangle", [&] { Texture_triangle(P, Q, R, 320, 200, 1, 2, 100, 3, 40, 250, 1); },
       [&] { Texture_poly3(S, 1, 2, 100, 3, 40, 250, 1); }},
      {"GorTex_triangle", [&] { GorTex_triangle(P, Q, R, 320, 200, 1, 2, 100, 3, 40, 250, 0, 9, 40, 0); },
       [&] { GorTex_poly3(S, 1, 2, 100, 3, 40, 250, 0, 9, 40, 0); }},
      {"Textureface", [&] { Textureface(P, Q, R, P4, 320, 200, 1, 2, 100, 3, 40, 250, 7, 9, 1); },
       [&] {
         Texture_poly3(q1, 1, 2, 40, 250, 7, 9, 1);
         Texture_poly3(q2, 1, 2, 100, 3, 7, 9, 1);
       }},
      {"mTextureFace", [&] { mTextureFace(P, Q, R, P4, 320, 200, 1, 2, 100, 3, 40, 250, 7, 9); },
       [&] {
         mTexture_poly3(q1, 1, 2, 40, 250, 7, 9);
         mTexture_poly3(q2, 1, 2, 100, 3, 7, 9);
       }},
      {"Phong_tria", [&] { Phong_tria(P, Q, R, 0, 50, 170, 320, 200); }, [&] { V_Fastphong_poly3(S, 0, 50, 170); }},
      {"PhongTex_Triangle", [&] { PhongTex_Triangle(P, Q, R, 320, 200, 1, 2, 100, 3, 40, 250, 0, 50, 170, 0); },
       [&] { PhongTex_poly3(S, 1, 2, 100, 3, 40, 250, 0, 50, 170, 0); }},
      {"Bump_tria", [&] { Bump_tria(P, Q, R, 0, 50, 170, 1, 2, 100, 3, 40, 127, 320, 200); },
       [&] { Bump_poly3(S, 0, 50, 170, 1, 2, 100, 3, 40, 127); }},
  };
  for (auto& c : cases) {
    GFX_wipepage(0);
    c.front();
    const Page got = snapshot();
    GFX_wipepage(0);
    c.direct();
    EXPECT_EQ(got, snapshot()) << c.name;
    EXPECT_GT(count_nonzero(got), 1000) << c.name;
  }
  // Screen coordinates are kept in 16 bits: 320 + 65546 lands on 330.
  GFX_wipepage(0);
  Gouraudtria(rec(65546, 0, 0), rec(20, 30, 0), rec(0, 40, 0), 5, 5, 5, 320, 200);
  const Page wrapped = snapshot();
  GFX_wipepage(0);
  const scrvert W[3] = {{330, 200}, {340, 230}, {320, 240}};
  spoly3(W, 5, 5, 5);
  EXPECT_EQ(wrapped, snapshot());
  // A corner on the eye plane has no projection: the triangle is skipped.
  GFX_wipepage(0);
  Gouraudtria(P, Q, rec(1, 1, Zc), 5, 5, 5, 320, 200);
  Phong_tria(rec(1, 1, Zc), Q, R, 5, 5, 5, 320, 200);
  EXPECT_EQ(count_nonzero(snapshot()), 0);
}

}  // namespace
