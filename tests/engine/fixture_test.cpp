// Small rendered fixtures, one per filler family: triangles whose every
// pixel follows from the edge walk and row fill by hand. Each page is
// compared with the page built from those derivations, and its hash (that
// of the derived page) is kept so that any change to a pixel shows.
//
// The fixture triangle at (x0, y0) has corners S1 = (x0, y0),
// S2 = (x0 + 10, y0), S3 = (x0, y0 + 10). S2 is the top (S1 and S2 share
// the row), the long edge S2S3 goes right, S1S2 and S3S1 left. Row y0 + j
// runs from x0 to x0 + 10 - j. With a value p at S1 and S3 and p + 10 d at
// S2, every 8.8 and 16.16 step is exact, and pixel (x0 + i, y0 + j) gets
// p + i d (plus the offset 0x7F00, which the truncation drops).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/fill.h"
#include "engine/i32math.h"
#include "gfx/font.h"
#include "tests/engine/page.h"

using namespace enginetest;

namespace {

using Page = std::vector<uint8_t>;

void fixture(int x0, int y0, const std::function<void(const scrvert*)>& draw) {
  const scrvert S[3] = {{int16_t(x0), int16_t(y0)}, {int16_t(x0 + 10), int16_t(y0)}, {int16_t(x0), int16_t(y0 + 10)}};
  draw(S);
}

// Expected pixels: colour(i, j) for every pixel of a fixture triangle; a
// negative colour leaves the page as it is.
void expect_fixture(Page& pg, int x0, int y0, const std::function<int(int, int)>& colour) {
  for (int j = 0; j <= 10; ++j)
    for (int i = 0; i <= 10 - j; ++i) {
      int c = colour(i, j);
      if (c >= 0) pg[(y0 + j) * 640 + x0 + i] = uint8_t(c);
    }
}

uint8_t tex0(int u, int v) { return (u + v) % 3 == 0 ? 0 : uint8_t((u * 7 + v * 3) % 120 + 1); }
uint8_t tex1(int u, int v) { return u % 4 == 0 ? 0 : uint8_t((u * 5 + v) % 100 + 1); }

// Brightness of angle a: trunc(cos of 360 a / 255 whole degrees x scale), >= 0.
int bright(int a, double scale) {
  if (a >= 256) return 0;
  int k = int(std::cos((360 * a / 255) * 3.141592653589793 / 180) * scale);
  return k < 0 ? 0 : k;
}

struct Fixture : ::testing::Test {
  void SetUp() override {
    init_page();
    for (int u = 0; u < 256; ++u)
      for (int v = 0; v < 256; ++v) {
        texmap[u * 256 + v] = tex0(u, v);
        texmap[65536 + u * 256 + v] = tex1(u, v);
        buf[u * 256 + v] = (u * 37 + v * 11) % 256;
      }
  }
};

TEST_F(Fixture, Gouraud) {
  Page want(640 * 1020, 0);
  // Colours 10 at S1 and S3, 20 at S2: pixel (x, y) gets colour x.
  fixture(10, 10, [](const scrvert* S) { spoly3(S, 10, 20, 10); });
  expect_fixture(want, 10, 10, [](int i, int) { return 10 + i; });
  // 50 to 51 over two columns: 50.496, 50.996, 51.496 truncate to 50, 50,
  // 51 (rounding to nearest would give 51 in the middle); row 11 is one
  // pixel.
  const scrvert R[3] = {{40, 10}, {42, 10}, {40, 11}};
  spoly3(R, 50, 51, 50);
  want[10 * 640 + 40] = 50;
  want[10 * 640 + 41] = 50;
  want[10 * 640 + 42] = 51;
  want[11 * 640 + 40] = 50;
  // Over the top-left corner: of rows -5 .. 8 only (1, 1), (2, 1) and
  // (1, 2) pass the clip; column 0 and row 0 stay as they were.
  const scrvert C[3] = {{-5, -5}, {8, -5}, {-5, 8}};
  spoly3(C, 7, 7, 7);
  want[1 * 640 + 1] = 7;
  want[1 * 640 + 2] = 7;
  want[2 * 640 + 1] = 7;
  const Page got = snapshot();
  EXPECT_EQ(got, want);
  EXPECT_EQ(visible_hash(got.data()), 0x4eb90a9beb157e8dull);
}

TEST_F(Fixture, Texture) {
  GFX_wipepage(200);
  Page want(640 * 1020, 200);
  // Plain texture 1 from (5, 7): texel (5 + i, 7 + j), 0 transparent.
  fixture(20, 20, [](const scrvert* S) { Texture_poly3(S, 5, 7, 15, 7, 5, 17, 1); });
  expect_fixture(want, 20, 20, [](int i, int j) {
    int t = tex1(5 + i, 7 + j);
    return t ? t : -1;
  });
  // Shaded texture 0 from (100, 30), shade 3 i: capped at 127.
  fixture(60, 20, [](const scrvert* S) { GorTex_poly3(S, 100, 30, 110, 30, 100, 40, 0, 30, 0, 0); });
  expect_fixture(want, 60, 20, [](int i, int j) {
    int t = tex0(100 + i, 30 + j);
    return t ? std::min(t + 3 * i, 127) : -1;
  });
  // Wave texture from (200, 240) with amplitude 100; every texel is
  // written. uf = (200 + i) << 16 plus the offset 0x7F00.
  rndm = 100;
  fixture(100, 20, [](const scrvert* S) { mTexture_poly3(S, 200, 240, 210, 240, 200, 250); });
  expect_fixture(want, 100, 20, [](int i, int j) {
    const int64_t U = 200 + i, V = 240 + j, uf = U * 65536 + 0x7F00;
    const int32_t A = int32_t((uf * stab[U]) >> 16) / 65536;
    const int32_t B = int32_t(((V - 100 * 65536) * ctab[V]) >> 16) / 65536;
    const int row = std::abs(A + int32_t(V)), column = std::abs(B + int32_t(U));
    EXPECT_LT(row * 256 + column, 131072);
    return texmap[row * 256 + column];
  });
  const Page got = snapshot();
  EXPECT_EQ(got, want);
  EXPECT_EQ(visible_hash(got.data()), 0x13aeeac6ed2b842dull);
}

TEST_F(Fixture, PhongAndBump) {
  GFX_wipepage(1);
  Page want(640 * 1020, 1);
  // Angle 6 i.
  fixture(20, 60, [](const scrvert* S) { V_Fastphong_poly3(S, 0, 60, 0); });
  expect_fixture(want, 20, 60, [](int i, int) { return 32 + bright(6 * i, 75.0); });
  // Texture 0 from (3, 9) at angle 20 + 10 i, texel 0 transparent.
  fixture(60, 60, [](const scrvert* S) { PhongTex_poly3(S, 3, 9, 13, 9, 3, 19, 20, 120, 20, 0); });
  expect_fixture(want, 60, 60, [](int i, int j) {
    int t = tex0(3 + i, 9 + j);
    return t ? std::min(t + bright(20 + 10 * i, 32.0), 127) : -1;
  });
  // Bump at angle 5 i over heights (37 u + 11 v) mod 256 from (10, 20);
  // angles below 0 wrap by 255.
  fixture(100, 60, [](const scrvert* S) { Bump_poly3(S, 0, 50, 0, 10, 20, 20, 20, 10, 30); });
  expect_fixture(want, 100, 60, [](int i, int j) {
    int a = 5 * i - ((10 + i) * 37 + (20 + j) * 11) % 256 / 8;
    if (a < 0) a += 255;
    return 32 + bright(a, 75.0);
  });
  const Page got = snapshot();
  EXPECT_EQ(got, want);
  EXPECT_EQ(visible_hash(got.data()), 0x7a59f222f32b66f5ull);
}

}  // namespace
