#include "engine/i32math.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

int32_t SinTab[255], CosTab[255];
double Rctab[361];
uint8_t Rcbright75[361], Rcbright32[361];
uint8_t Shade75[616];
int32_t stab[361], ctab[361];

static constexpr double PI = 3.141592653589793;

// trunc(65535 sin(k pi / 1024)): the positive half of a sine period.
static std::array<uint16_t, 1024> make_sintable() {
  std::array<uint16_t, 1024> t{};
  for (int k = 0; k < 1024; ++k) t[k] = uint16_t(65535.0 * std::sin(k * PI / 1024));
  return t;
}
const std::array<uint16_t, 1024> sintable_1024 = make_sintable();

void Calcsinus(int32_t* sintab, int32_t* costab) {
  // QUIRK: 255 steps make a full turn (not 256), and the values are rounded
  // up, not to nearest, so the table is lopsided (peaks 128 and -127). Every
  // rotation of the show runs through these exact values.
  for (int i = 0; i < 255; ++i) {
    sintab[i] = int32_t(std::ceil(128 * std::sin(2 * i * PI / 255)));
    costab[i] = int32_t(std::ceil(128 * std::cos(2 * i * PI / 255)));
  }
}

// Angle 255 has no entry; it stands for a full turn, the same as 0. (The
// parts never ask for it: see the angle guard.)
int32_t Sinus(int angle) {
  int a = angle & 255;
  return a == 255 ? SinTab[0] : SinTab[a];
}

int32_t Cosinus(int angle) {
  int a = angle & 255;
  return a == 255 ? CosTab[0] : CosTab[a];
}

void Calrotxmat(int angle, int32_t* m) {
  int32_t c = Cosinus(angle), s = Sinus(angle);
  m[0] = 0; m[1] = 0; m[2] = 0;
  m[3] = 0; m[4] = c; m[5] = s;
  m[6] = 0; m[7] = s; m[8] = c;
}

void Calrotymat(int angle, int32_t* m) {
  int32_t c = Cosinus(angle), s = Sinus(angle);
  m[0] = c; m[1] = 0; m[2] = -s;
  m[3] = 0; m[4] = 0; m[5] = 0;
  m[6] = s; m[7] = 0; m[8] = c;
}

void Calrotzmat(int angle, int32_t* m) {
  int32_t c = Cosinus(angle), s = Sinus(angle);
  m[0] = c; m[1] = s; m[2] = 0;
  m[3] = s; m[4] = c; m[5] = 0;
  m[6] = 0; m[7] = 0; m[8] = 0;
}

void Normierevektor(int32_t x, int32_t y, int32_t z, vec3* out) {
  double fx = x * (1.0 / 65536), fy = y * (1.0 / 65536), fz = z * (1.0 / 65536);
  double s = fx * fx + fy * fy + fz * fz;
  if (s <= 0) return;
  // Very short vectors (vertex normals of opposite faces) give a k beyond
  // 32 bits; trunc_i32 keeps that case defined.
  int32_t k = trunc_i32(65536 / std::sqrt(s));
  out->x = int32_t((int64_t(x) * k) >> 16);
  out->y = int32_t((int64_t(y) * k) >> 16);
  out->z = int32_t((int64_t(z) * k) >> 16);
}

void Normierevektor_all(vec3* v, int n) {
  int i = 0;
#if defined(__SSE2__)
  // Lane by lane the scalar code: products by the power of two 1 / 65536,
  // (x^2 + y^2) + z^2, the square root and the quotient, each correctly
  // rounded in both forms; the truncating conversion gives INT32_MIN out of
  // range in both. A lane whose sum is not above 0 keeps its vector.
  const __m128d scale = _mm_set1_pd(1.0 / 65536), num = _mm_set1_pd(65536.0);
  for (; i + 1 < n; i += 2) {
    vec3& a = v[i];
    vec3& b = v[i + 1];
    const __m128d fx = _mm_mul_pd(_mm_cvtepi32_pd(_mm_setr_epi32(a.x, b.x, 0, 0)), scale);
    const __m128d fy = _mm_mul_pd(_mm_cvtepi32_pd(_mm_setr_epi32(a.y, b.y, 0, 0)), scale);
    const __m128d fz = _mm_mul_pd(_mm_cvtepi32_pd(_mm_setr_epi32(a.z, b.z, 0, 0)), scale);
    const __m128d s = _mm_add_pd(_mm_add_pd(_mm_mul_pd(fx, fx), _mm_mul_pd(fy, fy)), _mm_mul_pd(fz, fz));
    const __m128i k = _mm_cvttpd_epi32(_mm_div_pd(num, _mm_sqrt_pd(s)));
    const int positive = _mm_movemask_pd(_mm_cmpgt_pd(s, _mm_setzero_pd()));
    const int32_t ka = _mm_cvtsi128_si32(k), kb = _mm_cvtsi128_si32(_mm_srli_si128(k, 4));
    if (positive & 1) a = {int32_t((int64_t(a.x) * ka) >> 16), int32_t((int64_t(a.y) * ka) >> 16), int32_t((int64_t(a.z) * ka) >> 16)};
    if (positive & 2) b = {int32_t((int64_t(b.x) * kb) >> 16), int32_t((int64_t(b.y) * kb) >> 16), int32_t((int64_t(b.z) * kb) >> 16)};
  }
#endif
  for (; i < n; ++i) Normierevektor(v[i].x, v[i].y, v[i].z, &v[i]);
}

static int32_t wave(int32_t t) {
  int32_t w = sintable_1024[(t >> 7) & 1023];
  return (t & (1 << 17)) ? -w : w;
}

void fill_startup_tables() {
  // QUIRK: Rctab is indexed by a table angle (i / 255 of a turn) cut down to
  // whole degrees, while the Phong fillers index it by an angle in degrees:
  // an angle lights as if about 1.41 times larger (dark from 64 degrees on).
  // Entries 256 to 360 stay 0.0. The shading of every Phong part is these
  // values.
  for (int i = 0; i < 256; ++i) {
    int d = 360 * i / 255;
    Rctab[i] = std::cos(d * PI / 180);
  }
  for (int i = 0; i < 361; ++i) {
    const int32_t k75 = trunc_i32(Rctab[i] * 75.0), k32 = trunc_i32(Rctab[i] * 32.0);
    Rcbright75[i] = uint8_t(k75 < 0 ? 0 : k75);
    Rcbright32[i] = uint8_t(k32 < 0 ? 0 : k32);
  }
  for (int k = 0; k < 616; ++k) Shade75[k] = uint8_t(32 + Rcbright75[k < 255 ? k : k - 255]);
  // QUIRK: t is i degrees in 16.16 radians, but the wave lookup counts
  // 262144 units a turn, so stab runs through a whole sine period every
  // 229.18 entries, not 360. The wave filler's picture is these values.
  for (int i = 0; i < 361; ++i) {
    int32_t t = int32_t(i * 65536 * PI * (1.0 / 180));
    stab[i] = wave(t);
    ctab[i] = wave(t + 65536);
  }
}
