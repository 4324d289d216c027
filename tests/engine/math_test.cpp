// Tables, matrices, normals and normalisation of the 3-D engine.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/i32math.h"

namespace {

struct Tables : ::testing::Test {
  static void SetUpTestSuite() {
    Calcsinus(SinTab, CosTab);
    fill_startup_tables();
  }
};

TEST_F(Tables, SineAndCosineRoundUpward) {
  EXPECT_EQ(SinTab[0], 0);
  EXPECT_EQ(SinTab[1], 4);
  EXPECT_EQ(SinTab[128], -1);
  EXPECT_EQ(CosTab[64], 0);
  // The ceiling makes the peaks lopsided: 128 on a plateau, -127 on another.
  for (int i = 0; i < 255; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SinTab[i] == 128, i >= 59 && i <= 68);
    EXPECT_EQ(SinTab[i] == -127, i >= 187 && i <= 196);
    EXPECT_EQ(CosTab[i] == 128, i <= 5 || i >= 250);
    EXPECT_EQ(CosTab[i] == -127, i >= 123 && i <= 132);
    EXPECT_GE(SinTab[i], -127);
    EXPECT_LE(SinTab[i], 128);
  }
}

TEST_F(Tables, LookupsUseTheLowEightBits) {
  EXPECT_EQ(Sinus(256), Sinus(0));
  EXPECT_EQ(Cosinus(258), Cosinus(2));
  EXPECT_EQ(Sinus(-255), Sinus(1));
  // 255 has no entry of its own; it stands for the full turn.
  EXPECT_EQ(Sinus(255), SinTab[0]);
  EXPECT_EQ(Cosinus(255), CosTab[0]);
}

TEST_F(Tables, MatrixLayouts) {
  const int a = 10;
  const int32_t c = Cosinus(a), s = Sinus(a);
  ASSERT_EQ(c, 125);
  ASSERT_EQ(s, 32);
  int32_t m[9];
  Calrotxmat(a, m);
  EXPECT_EQ(std::vector<int32_t>(m, m + 9), (std::vector<int32_t>{0, 0, 0, 0, c, s, 0, s, c}));
  Calrotymat(a, m);
  EXPECT_EQ(std::vector<int32_t>(m, m + 9), (std::vector<int32_t>{c, 0, -s, 0, 0, 0, s, 0, c}));
  Calrotzmat(a, m);
  EXPECT_EQ(std::vector<int32_t>(m, m + 9), (std::vector<int32_t>{c, s, 0, s, c, 0, 0, 0, 0}));
}

TEST_F(Tables, StartupTables) {
  EXPECT_EQ(Rctab[0], 1.0);
  EXPECT_NEAR(Rctab[64], 0.0, 1e-16);
  EXPECT_EQ(Rctab[128], -1.0);
  EXPECT_EQ(Rctab[255], 1.0);
  EXPECT_EQ(Rctab[32], std::cos(45 * 3.141592653589793 / 180));  // 360 * 32 / 255 = 45.17 -> 45
  for (int i = 256; i < 361; ++i) EXPECT_EQ(Rctab[i], 0.0);

  const struct {
    int i;
    int32_t s;
  } waves[] = {{0, 0}, {1, 1608}, {57, 65532}, {90, 40950}, {115, -603}, {180, -63942}, {360, -28019}};
  for (auto w : waves) EXPECT_EQ(stab[w.i], w.s) << "stab[" << w.i << "]";
  EXPECT_EQ(ctab[0], 65535);
  EXPECT_EQ(ctab[90], -51165);

  EXPECT_EQ(sintable_1024[0], 0);
  EXPECT_EQ(sintable_1024[1], 201);
  EXPECT_EQ(sintable_1024[512], 65535);
  EXPECT_EQ(sintable_1024[1023], 201);
}

TEST(Vectors, Normierevektor) {
  const struct {
    int32_t x, y, z;
    vec3 out;
  } cases[] = {
      {-65536, -65536, 327680, {-12612, -12612, 63060}},  // the start-up light, k = 12612
      {65536, 0, 65536, {46340, 0, 46340}},
      // The shift floors: -4294900000 >> 16 is -65535, not -65534.
      {-100000, 0, 0, {-65535, 0, 0}},
      {100000, 0, 0, {65534, 0, 0}},
      // k = 65536 / 2^-16 does not fit 32 bits; it is defined as INT32_MIN.
      {1, 0, 0, {-32768, 0, 0}},
  };
  for (auto& c : cases) {
    vec3 v{c.x, c.y, c.z};
    Normierevektor(v.x, v.y, v.z, &v);  // in place, as the pipeline calls it
    EXPECT_EQ(v.x, c.out.x) << c.x << "," << c.y << "," << c.z;
    EXPECT_EQ(v.y, c.out.y);
    EXPECT_EQ(v.z, c.out.z);
  }
  vec3 keep{7, 8, 9};
  Normierevektor(0, 0, 0, &keep);
  EXPECT_EQ(keep.x, 7);
  EXPECT_EQ(keep.y, 8);
  EXPECT_EQ(keep.z, 9);
}

TEST(Vectors, Calcnormvek) {
  auto at = [](int32_t x, int32_t y, int32_t z) {
    vertexrec r{};
    r.x = x;
    r.y = y;
    r.z = z;
    return r;
  };
  vec3 n{1, 1, 1};
  Calcnormvek(at(5, -3, 9), at(5, -3, 9), at(5, -3, 9), &n);
  EXPECT_EQ(n.x, 0);
  EXPECT_EQ(n.y, 0);
  EXPECT_EQ(n.z, 0);
  // Counter-clockwise on the screen (y downward): z toward the viewer.
  Calcnormvek(at(0, 0, 0), at(0, 10, 0), at(10, 0, 0), &n);
  EXPECT_EQ(n.x, 0);
  EXPECT_EQ(n.y, 0);
  EXPECT_EQ(n.z, 100 * 65536);
  Calcnormvek(at(0, 0, 0), at(10, 0, 0), at(0, 10, 0), &n);
  EXPECT_EQ(n.z, -100 * 65536);
  // A bracket of 32768 and more wraps in the upper half of the word: 40000
  // points the normal away from the viewer.
  Calcnormvek(at(0, 0, 0), at(0, 200, 0), at(200, 0, 0), &n);
  EXPECT_EQ(n.z, int32_t(40000u << 16));
  EXPECT_LT(n.z, 0);
  // Edge-on to the viewer: only y.
  Calcnormvek(at(0, 0, 0), at(0, 0, 10), at(10, 0, 0), &n);
  EXPECT_EQ(n.x, 0);
  EXPECT_EQ(n.y, 100 * 65536);
  EXPECT_EQ(n.z, 0);
  // Brackets of 32768 and more wrap in the 16.16 result.
  Calcnormvek(at(0, 0, 0), at(0, 256, 0), at(128, 0, 0), &n);
  EXPECT_EQ(n.z, INT32_MIN);
}

}  // namespace
