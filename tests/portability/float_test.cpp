// Floating point gives the same numbers on every compiler, processor and C
// library:
// - every product and sum is rounded on its own (no fused multiply-add,
//   which would give Normierevektor another reciprocal length for long
//   face normals, a quarter darker or lighter shading);
// - the tables made with the C library's sin, cos and acos hold what a
//   correctly rounded sin, cos and acos give, so the frames depend on the
//   library only through results that every faithful library returns.
//   The reference is the long double function, rounded once to double.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/i32math.h"
#include "engine/pipeline.h"

namespace {

constexpr double PI = 3.141592653589793;

double exact_sin(double a) { return double(std::sin(static_cast<long double>(a))); }
double exact_cos(double a) { return double(std::cos(static_cast<long double>(a))); }
double exact_acos(double c) { return double(std::acos(static_cast<long double>(c))); }

// Long face normals whose squared length, summed product by product, gives
// the reciprocal length 3, and 2 (or 5 for 6) when (x^2 + y^2) + z^2 is
// contracted into fused multiply-adds.
const struct {
  vec3 n;
  int32_t k;
} long_normals[] = {
    {{25469564, 1014439180, 1009902313}, 3},
    {{443750209, 964243277, 960707492}, 3},
    {{221541860, 1001205120, 999072441}, 3},
    {{16451442, 507484151, 504577788}, 6},
};

vec3 scaled(const vec3& v, int32_t k) {
  return {int32_t((int64_t(v.x) * k) >> 16), int32_t((int64_t(v.y) * k) >> 16), int32_t((int64_t(v.z) * k) >> 16)};
}

TEST(Float, NormalLengthsAreSummedWithoutFusedMultiplyAdd) {
  for (const auto& c : long_normals) {
    const vec3 want = scaled(c.n, c.k);
    vec3 one{};
    Normierevektor(c.n.x, c.n.y, c.n.z, &one);
    vec3 two[2] = {c.n, c.n};  // the paired path of Normierevektor_all
    Normierevektor_all(two, 2);
    for (const vec3& got : {one, two[0], two[1]}) {
      EXPECT_EQ(got.x, want.x) << c.n.x << " " << c.n.y << " " << c.n.z;
      EXPECT_EQ(got.y, want.y);
      EXPECT_EQ(got.z, want.z);
    }
  }
}

TEST(Float, SineTablesAreThoseOfACorrectlyRoundedSine) {
  for (int k = 0; k < 1024; ++k)
    EXPECT_EQ(sintable_1024[k], uint16_t(65535.0 * exact_sin(k * PI / 1024))) << "sintable_1024[" << k << "]";
  int32_t s[255], c[255];
  Calcsinus(s, c);
  for (int i = 0; i < 255; ++i) {
    EXPECT_EQ(s[i], int32_t(std::ceil(128 * exact_sin(2 * i * PI / 255)))) << "sine " << i;
    EXPECT_EQ(c[i], int32_t(std::ceil(128 * exact_cos(2 * i * PI / 255)))) << "cosine " << i;
  }
}

TEST(Float, BrightnessTablesAreThoseOfACorrectlyRoundedCosine) {
  fill_startup_tables();
  for (int i = 0; i < 256; ++i) {
    const double r = exact_cos((360 * i / 255) * PI / 180);
    EXPECT_EQ(Rcbright75[i], std::max(0, int32_t(r * 75.0))) << i;
    EXPECT_EQ(Rcbright32[i], std::max(0, int32_t(r * 32.0))) << i;
  }
}

// Every dot product a vertex normal can have with the light. At 0 and -1
// (90 and 180 degrees) an arc cosine one unit in the last place low would
// drop a degree; everywhere else such a result gives the same angle.
TEST(Float, PhongAnglesAreThoseOfACorrectlyRoundedArcCosine) {
  for (int32_t d = -65536; d <= 65536; ++d)
    ASSERT_EQ(phong_angle(d), int32_t(exact_acos(d / 65536.0) * 180 * (1 / PI))) << "d = " << d;
}

}  // namespace
