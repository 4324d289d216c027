#include "engine/fill.h"

#include <type_traits>

#include "engine/cpu.h"
#include "engine/fill_batch.h"
#include "engine/fill_core.h"
#include "engine/fill_lanes.h"
#include "engine/fill_wave.h"
#include "engine/i32math.h"
#include "engine/pipeline.h"
#include "gfx/font.h"
#include "gfx/gfxengin.h"

uint8_t texmap[131072];
int32_t rndm;

using fillcore::add32;
using fillcore::mul32;
using fillcore::sub32;

#if defined(__x86_64__)
bool fill_lanes = cpu_avx512();
#else
bool fill_lanes = false;
#endif

// Every filler draws through here: with the rows in lanes where the
// processor has them.
template <int N, class Rule>
static inline void poly3(const scrvert* S, const int32_t (&val)[3][N], Rule&& rule) {
#if defined(__x86_64__)
  if (fill_lanes) return filllanes::poly3<N>(S, val, rule);
#endif
  fillcore::poly3<N>(S, val, rule);
}

// count triangles drawn in turn: triangle(k, S, val) gives the corners and
// values of the k-th, or false for one not drawn. Where the processor has
// the lanes, sixteen at a time are set up together (engine/fill_batch.h).
template <int N, class Rule, class Triangle>
static void batched(int count, Triangle&& triangle, Rule&& rule) {
  scrvert S[3];
  int32_t val[3][N];
#if defined(__x86_64__)
  if (fill_lanes) {
    filllanes::batch<N> b{};
    for (int k = 0; k < count; ++k) {
      if (!triangle(k, S, val)) continue;
      b.add(S, val);
      if (b.count == 16) filllanes::draw<N>(b, rule);
    }
    filllanes::draw<N>(b, rule);
    return;
  }
#endif
  for (int k = 0; k < count; ++k)
    if (triangle(k, S, val)) fillcore::poly3<N>(S, val, rule);
}

// Lookups are masked to their arrays: coordinates within 0 .. 255 and the
// texture numbers 0 and 1 never need it, but wrapped edge values or a wild
// wave amplitude must not read beyond the tables.
static inline uint8_t texel(int32_t t, int32_t u, int32_t v) {
  return texmap[(uint32_t(t) * 65536 + uint32_t(u) * 256 + uint32_t(v)) & (sizeof texmap - 1)];
}
static inline int32_t height(int32_t u, int32_t v) { return buf[(uint32_t(u) * 256 + uint32_t(v)) & 65535]; }
// Brightness trunc(Rctab[i] * scale), negative values taken as 0, from the
// tables filled beside Rctab. Rctab entries from 256 on are 0.0, and indices
// beyond the table read the same (so do those of Shade75, for the bump rule).
static inline int32_t bright75(int32_t i) { return uint32_t(i) < 361 ? Rcbright75[i] : 0; }
static inline int32_t bright32(int32_t i) { return uint32_t(i) < 361 ? Rcbright32[i] : 0; }

#if defined(__x86_64__)
// Sixteen bytes table[i] for the indices i within 0 .. 360, outside for
// every other: three two-register byte permutes (128 entries each) on the
// index's low byte.
FILL_AVX512 inline __m128i lookup361(const uint8_t* table, __m512i i, char outside) {
  const __m512i lo = _mm512_castsi128_si512(_mm512_cvtepi32_epi8(i));
  const __m512i a = _mm512_permutex2var_epi8(_mm512_loadu_si512(table), lo, _mm512_loadu_si512(table + 64));
  const __m512i b = _mm512_permutex2var_epi8(_mm512_loadu_si512(table + 128), lo, _mm512_loadu_si512(table + 192));
  const __m512i c = _mm512_permutex2var_epi8(_mm512_loadu_si512(table + 256), lo,
                                             _mm512_maskz_loadu_epi8((1ull << (361 - 320)) - 1, table + 320));
  const __m128i low = _mm_mask_blend_epi8(_mm_movepi8_mask(_mm512_castsi512_si128(lo)), _mm512_castsi512_si128(a),
                                          _mm512_castsi512_si128(b));
  const __m128i any =
      _mm_mask_blend_epi8(_mm512_test_epi32_mask(i, _mm512_set1_epi32(256)), low, _mm512_castsi512_si128(c));
  const __mmask16 in_table = _mm512_cmplt_epu32_mask(i, _mm512_set1_epi32(361));
  return _mm_mask_blend_epi8(in_table, _mm_set1_epi8(outside), any);
}
// The texels of the lanes in keep, the transparent ones (0) taken out of it.
FILL_AVX512 inline __m512i opaque_texels(uint32_t t, __m512i u, __m512i v, __mmask16& keep) {
  const __m512i c = filllanes::texels(t, u, v, keep);
  keep &= _mm512_test_epi32_mask(c, c);
  return c;
}
#endif

namespace {
struct gouraud_rule {
  void operator()(uint8_t* px, std::array<int32_t, 1> v) const { *px = uint8_t((v[0] >> 16) & 255); }
#if defined(__x86_64__)
  struct group {
    FILL_AVX512 __m128i operator()(const __m512i (&v)[1], __mmask16&) const {
      return _mm512_cvtepi32_epi8(_mm512_srai_epi32(v[0], 16));
    }
  };
  FILL_AVX512 void lanes(uint8_t* px, int32_t n, std::array<int32_t, 1> v, std::array<int32_t, 1> step) const {
    filllanes::masked_rows<1>(px, n, v, step, group{});
  }
  group short_group() const { return {}; }  // it writes every pixel
#endif
};

struct phong_rule {
  void operator()(uint8_t* px, std::array<int32_t, 1> v) const { *px = uint8_t(32 + bright75(v[0] >> 16)); }
#if defined(__x86_64__)
  // 32 + bright75(i) for sixteen indices: Shade75 from entry 255 holds it
  // for i in 0 .. 360; every other index gives 32.
  struct group {
    FILL_AVX512 __m128i operator()(const __m512i (&v)[1], __mmask16&) const {
      return lookup361(Shade75 + 255, _mm512_srai_epi32(v[0], 16), 32);
    }
  };
  FILL_AVX512 void lanes(uint8_t* px, int32_t n, std::array<int32_t, 1> v, std::array<int32_t, 1> step) const {
    filllanes::masked_rows<1>(px, n, v, step, group{});
  }
  group short_group() const { return {}; }  // it writes every pixel
#endif
};
}  // namespace

void spoly3(const scrvert* S, int c0, int c1, int c2) {
  const int32_t val[3][1] = {{c0}, {c1}, {c2}};
  poly3<1>(S, val, gouraud_rule{});
}

// A texel c (not 0, which is transparent) lit by a shade. QUIRK: texel plus
// shade is capped at 127, whatever the palette above it holds: bright
// texels go flat at the top of the range.
static inline uint8_t capped(uint8_t c, int32_t shade) {
  const int32_t s = c + shade;
  return uint8_t(s > 127 ? 127 : s);
}

// The parts draw texture 0: a rule for it alone folds the texture's place
// into the lookup.
template <class Fill>
static void with_texture(int t, Fill&& fill) {
  if (t == 0)
    fill(std::integral_constant<int, 0>{});
  else
    fill(t);
}

namespace {
template <class T>
struct texture_rule {
  T t;
  void operator()(uint8_t* px, std::array<int32_t, 2> v) const {
    uint8_t c = texel(t, v[0] >> 16, v[1] >> 16);
    if (c != 0) *px = c;  // texel 0 is transparent
  }
#if defined(__x86_64__)
  struct group {
    T t;
    FILL_AVX512 __m128i operator()(const __m512i (&v)[2], __mmask16& keep) const {
      const __m512i c = opaque_texels(uint32_t(t), v[0], v[1], keep);
      return _mm512_cvtepi32_epi8(c);
    }
  };
  FILL_AVX512 void lanes(uint8_t* px, int32_t n, std::array<int32_t, 2> v, std::array<int32_t, 2> step) const {
    filllanes::masked_rows<2>(px, n, v, step, group{t});
  }
#endif
};

template <class T>
struct gortex_rule {
  T t;
  void operator()(uint8_t* px, std::array<int32_t, 3> v) const {
    uint8_t c = texel(t, v[0] >> 16, v[1] >> 16);
    if (c != 0) *px = capped(c, v[2] >> 16);
  }
#if defined(__x86_64__)
  struct group {
    T t;
    FILL_AVX512 __m128i operator()(const __m512i (&v)[3], __mmask16& keep) const {
      const __m512i c = opaque_texels(uint32_t(t), v[0], v[1], keep);
      const __m512i s = _mm512_add_epi32(c, _mm512_srai_epi32(v[2], 16));
      return _mm512_cvtepi32_epi8(_mm512_min_epi32(s, _mm512_set1_epi32(127)));
    }
  };
  FILL_AVX512 void lanes(uint8_t* px, int32_t n, std::array<int32_t, 3> v, std::array<int32_t, 3> step) const {
    filllanes::masked_rows<3>(px, n, v, step, group{t});
  }
#endif
};

template <class T>
struct phongtex_rule {
  T t;
  void operator()(uint8_t* px, std::array<int32_t, 3> v) const {
    uint8_t c = texel(t, v[0] >> 16, v[1] >> 16);
    if (c != 0) *px = capped(c, bright32(v[2] >> 16));
  }
#if defined(__x86_64__)
  struct group {
    T t;
    FILL_AVX512 __m128i operator()(const __m512i (&v)[3], __mmask16& keep) const {
      const __m512i c = opaque_texels(uint32_t(t), v[0], v[1], keep);
      const __m128i s = _mm_adds_epu8(_mm512_cvtepi32_epi8(c), lookup361(Rcbright32, _mm512_srai_epi32(v[2], 16), 0));
      return _mm_min_epu8(s, _mm_set1_epi8(127));
    }
  };
  static constexpr bool leaves_pixels = true;
  group short_group() const { return group{t}; }
#endif
};

struct bump_rule {
  void operator()(uint8_t* px, std::array<int32_t, 3> v) const {
    // A height lowers the angle by up to 31 degrees. QUIRK: below 0 it wraps
    // to the end of the table (+255), where the cosine is near 1 again, not
    // to 0: the bright peaks of the bump map are this wrap.
    // The angle plus 255 indexes both halves of Shade75 at once: the angles
    // -255 .. -1 (wrapped) and 0 .. 360; every other one is dark (32).
    const uint32_t k = uint32_t(add32(sub32(v[0] >> 16, height(v[1] >> 16, v[2] >> 16) / 8), 255));
    *px = k < 616 ? Shade75[k] : 32;
  }
#if defined(__x86_64__)
  // The same for sixteen pixels: the heights gathered, their eighths
  // truncated toward zero as the division does, and the shades by five
  // two-register byte permutes (128 entries each) chosen by k >> 7.
  struct group {
    FILL_AVX512 __m128i operator()(const __m512i (&v)[3], __mmask16&) const {
      const __m512i at = _mm512_and_si512(
          _mm512_add_epi32(_mm512_slli_epi32(_mm512_srai_epi32(v[1], 16), 8), _mm512_srai_epi32(v[2], 16)),
          _mm512_set1_epi32(65535));
      const __m512i h = _mm512_i32gather_epi32(at, buf, 4);
      const __m512i eighth = _mm512_srai_epi32(_mm512_add_epi32(h, _mm512_srli_epi32(_mm512_srai_epi32(h, 31), 29)), 3);
      const __m512i k =
          _mm512_add_epi32(_mm512_sub_epi32(_mm512_srai_epi32(v[0], 16), eighth), _mm512_set1_epi32(255));
      const __mmask16 in_table = _mm512_cmplt_epu32_mask(k, _mm512_set1_epi32(616));
      const __m512i lo = _mm512_castsi128_si512(_mm512_cvtepi32_epi8(k));
      const uint8_t* t = Shade75;
      auto pair = [&](int at) FILL_AVX512 {
        return _mm512_castsi512_si128(
            _mm512_permutex2var_epi8(_mm512_loadu_si512(t + at), lo, _mm512_loadu_si512(t + at + 64)));
      };
      const __m128i p0 = pair(0), p1 = pair(128), p2 = pair(256), p3 = pair(384);
      const __m128i p4 = _mm512_castsi512_si128(_mm512_permutex2var_epi8(
          _mm512_loadu_si512(t + 512), lo, _mm512_maskz_loadu_epi8((1ull << (616 - 576)) - 1, t + 576)));
      const __m512i hi = _mm512_srli_epi32(k, 7);
      auto is = [&](int q) FILL_AVX512 { return _mm512_cmpeq_epi32_mask(hi, _mm512_set1_epi32(q)); };
      __m128i r = _mm_mask_blend_epi8(is(1), p0, p1);
      r = _mm_mask_blend_epi8(is(2), r, p2);
      r = _mm_mask_blend_epi8(is(3), r, p3);
      r = _mm_mask_blend_epi8(is(4), r, p4);
      return _mm_mask_blend_epi8(in_table, _mm_set1_epi8(32), r);
    }
  };
  group short_group() const { return {}; }  // it writes every pixel
#endif
};

#if defined(__x86_64__)
// The bump rule in the batches: the rest of a row longer than its first
// eight pixels sixteen pixels a step too (drawn one by one, the triangles'
// rows stay pixel by pixel).
struct bump_batch_rule : bump_rule {
  FILL_AVX512 void lanes(uint8_t* px, int32_t n, std::array<int32_t, 3> v, std::array<int32_t, 3> step) const {
    filllanes::masked_rows<3>(px, n, v, step, group{});
  }
};
#else
using bump_batch_rule = bump_rule;
#endif
}  // namespace

void Texture_poly3(const scrvert* S, int ua, int va, int ub, int vb, int uc, int vc, int t) {
  const int32_t val[3][2] = {{ua, va}, {ub, vb}, {uc, vc}};
  with_texture(t, [&](auto tt) { poly3<2>(S, val, texture_rule<decltype(tt)>{tt}); });
}

void GorTex_poly3(const scrvert* S, int ua, int va, int ub, int vb, int uc, int vc, int sa, int sb, int sc, int t) {
  const int32_t val[3][3] = {{ua, va, sa}, {ub, vb, sb}, {uc, vc, sc}};
  with_texture(t, [&](auto tt) { poly3<3>(S, val, gortex_rule<decltype(tt)>{tt}); });
}

void mTexture_poly3(const scrvert* S, int ua, int va, int ub, int vb, int uc, int vc) {
  const int32_t val[3][2] = {{ua, va}, {ub, vb}, {uc, vc}};
  // The amplitude is read once per triangle: a pixel store could alias it.
  struct wave_rule {
    int32_t amp;
    void span(uint8_t* px, int32_t n, std::array<int32_t, 2> v, std::array<int32_t, 2> step) const {
      wave_span(px, n, v[0], v[1], step[0], step[1], amp);
    }
  };
  poly3<2>(S, val, wave_rule{mul32(rndm, 65536)});
}

void V_Fastphong_poly3(const scrvert* S, int aa, int ab, int ac) {
  const int32_t val[3][1] = {{aa}, {ab}, {ac}};
  poly3<1>(S, val, phong_rule{});
}

void V_Fastphong_trias(int count, const scrvert (*S)[3], const int32_t (*a)[3]) {
  batched<1>(
      count,
      [&](int k, scrvert* s, int32_t (&val)[3][1]) {
        for (int i = 0; i < 3; ++i) {
          s[i] = S[k][i];
          val[i][0] = a[k][i];
        }
        return true;
      },
      phong_rule{});
}

void PhongTex_poly3(const scrvert* S, int ua, int va, int ub, int vb, int uc, int vc, int aa, int ab, int ac, int t) {
  const int32_t val[3][3] = {{ua, va, aa}, {ub, vb, ab}, {uc, vc, ac}};
  with_texture(t, [&](auto tt) { poly3<3>(S, val, phongtex_rule<decltype(tt)>{tt}); });
}

void Bump_poly3(const scrvert* S, int aa, int ab, int ac, int ua, int va, int ub, int vb, int uc, int vc) {
  const int32_t val[3][3] = {{aa, ua, va}, {ab, ub, vb}, {ac, uc, vc}};
  poly3<3>(S, val, bump_rule{});
}

// QUIRK: the screen position is kept in 16 bits, where a far one wraps.
// sx = cx + qx, sy = cy + qy, kept in 16 bits, from the quotients the
// transform left in the record. A vertex on the eye plane (z = Zc) has no
// projection; its triangles are not drawn.
static inline bool project(const vertexrec& P, int cx, int cy, scrvert& s) {
  s.x = int16_t(add32(cx, P.qx));
  s.y = int16_t(add32(cy, P.qy));
  return !P.eye;
}

static inline bool project3(const vertexrec& P, const vertexrec& Q, const vertexrec& R, int cx, int cy, scrvert* S) {
  bool a = project(P, cx, cy, S[0]), b = project(Q, cx, cy, S[1]), c = project(R, cx, cy, S[2]);
  return a && b && c;
}

void Gouraudtria(const vertexrec& P, const vertexrec& Q, const vertexrec& R, int c0, int c1, int c2, int cx, int cy) {
  scrvert S[3];
  if (project3(P, Q, R, cx, cy, S)) spoly3(S, c0, c1, c2);
}

void Texture_triangle(const vertexrec& P, const vertexrec& Q, const vertexrec& R, int cx, int cy, int ua, int va,
                      int ub, int vb, int uc, int vc, int t) {
  scrvert S[3];
  if (project3(P, Q, R, cx, cy, S)) Texture_poly3(S, ua, va, ub, vb, uc, vc, t);
}

void GorTex_triangle(const vertexrec& P, const vertexrec& Q, const vertexrec& R, int cx, int cy, int ua, int va, int ub,
                     int vb, int uc, int vc, int sa, int sb, int sc, int t) {
  scrvert S[3];
  if (project3(P, Q, R, cx, cy, S)) GorTex_poly3(S, ua, va, ub, vb, uc, vc, sa, sb, sc, t);
}

// A quad P1 P2 P4 P3 (around its outline) is split along P1-P4: first
// (S1, S3, S4), then (S1, S2, S4), which wins on the shared edge.
template <class Tri>
static void quad(const vertexrec& P1, const vertexrec& P2, const vertexrec& P3, const vertexrec& P4, int cx, int cy,
                 Tri&& tri) {
  scrvert s[4];
  bool ok[4];
  ok[0] = project(P1, cx, cy, s[0]);
  ok[1] = project(P2, cx, cy, s[1]);
  ok[2] = project(P3, cx, cy, s[2]);
  ok[3] = project(P4, cx, cy, s[3]);
  if (ok[0] && ok[2] && ok[3]) {
    const scrvert S[3] = {s[0], s[2], s[3]};
    tri(S, 2);
  }
  if (ok[0] && ok[1] && ok[3]) {
    const scrvert S[3] = {s[0], s[1], s[3]};
    tri(S, 1);
  }
}

void Textureface(const vertexrec& P1, const vertexrec& P2, const vertexrec& P3, const vertexrec& P4, int cx, int cy,
                 int ua, int va, int ub, int vb, int uc, int vc, int ud, int vd, int t) {
  quad(P1, P2, P3, P4, cx, cy, [&](const scrvert* S, int second) {
    if (second == 2)
      Texture_poly3(S, ua, va, uc, vc, ud, vd, t);
    else
      Texture_poly3(S, ua, va, ub, vb, ud, vd, t);
  });
}

void mTextureFace(const vertexrec& P1, const vertexrec& P2, const vertexrec& P3, const vertexrec& P4, int cx, int cy,
                  int ua, int va, int ub, int vb, int uc, int vc, int ud, int vd) {
  quad(P1, P2, P3, P4, cx, cy, [&](const scrvert* S, int second) {
    if (second == 2)
      mTexture_poly3(S, ua, va, uc, vc, ud, vd);
    else
      mTexture_poly3(S, ua, va, ub, vb, ud, vd);
  });
}

void Phong_tria(const vertexrec& P, const vertexrec& Q, const vertexrec& R, int aa, int ab, int ac, int cx, int cy) {
  scrvert S[3];
  if (project3(P, Q, R, cx, cy, S)) V_Fastphong_poly3(S, aa, ab, ac);
}

// The first count faces of indx as triangles of one value a corner: the
// corners' ca, cb, cc plus base.
template <class Rule>
static void shaded_faces(int count, int cx, int cy, int base, Rule&& rule) {
  batched<1>(
      count,
      [&](int k, scrvert* S, int32_t (&val)[3][1]) {
        const facerec& f = facelist[indx[k].face];
        val[0][0] = f.ca + base;
        val[1][0] = f.cb + base;
        val[2][0] = f.cc + base;
        return project3(p[f.a], p[f.b], p[f.c], cx, cy, S);
      },
      rule);
}

void Phong_faces(int count, int cx, int cy) { shaded_faces(count, cx, cy, 0, phong_rule{}); }

void Gouraud_faces(int count, int cx, int cy, int base) { shaded_faces(count, cx, cy, base, gouraud_rule{}); }

void Texture_faces(int count, int cx, int cy, int t) {
  with_texture(t, [&](auto tt) {
    batched<2>(
        count,
        [&](int k, scrvert* S, int32_t (&val)[3][2]) {
          const facerec& f = facelist[indx[k].face];
          const int32_t v[3][2] = {{f.ua, f.va}, {f.ub, f.vb}, {f.uc, f.vc}};
          for (int i = 0; i < 3; ++i) {
            val[i][0] = v[i][0];
            val[i][1] = v[i][1];
          }
          return project3(p[f.a], p[f.b], p[f.c], cx, cy, S);
        },
        texture_rule<decltype(tt)>{tt});
  });
}

void PhongTex_Triangle(const vertexrec& P, const vertexrec& Q, const vertexrec& R, int cx, int cy, int ua, int va,
                       int ub, int vb, int uc, int vc, int aa, int ab, int ac, int t) {
  scrvert S[3];
  if (project3(P, Q, R, cx, cy, S)) PhongTex_poly3(S, ua, va, ub, vb, uc, vc, aa, ab, ac, t);
}

void Bump_tria(const vertexrec& P, const vertexrec& Q, const vertexrec& R, int aa, int ab, int ac, int ua, int va,
               int ub, int vb, int uc, int vc, int cx, int cy) {
  scrvert S[3];
  if (project3(P, Q, R, cx, cy, S)) Bump_poly3(S, aa, ab, ac, ua, va, ub, vb, uc, vc);
}

// The visible faces' corners: their projections and, by corner, the
// values first(vertex, angle) gives from the vertex record and the face's
// Phong angle there.
template <class Values>
static bool face_corners(int k, int cx, int cy, scrvert* S, int32_t (&val)[3][3], Values&& values) {
  const facerec& f = facelist[indx[k].face];
  const vertexrec &a = p[f.a], &b = p[f.b], &c = p[f.c];
  values(a, f.ca, val[0]);
  values(b, f.cb, val[1]);
  values(c, f.cc, val[2]);
  return project3(a, b, c, cx, cy, S);
}

void PhongTex_faces(int count, int cx, int cy, int t) {
  with_texture(t, [&](auto tt) {
    batched<3>(
        count,
        [&](int k, scrvert* S, int32_t (&val)[3][3]) {
          return face_corners(k, cx, cy, S, val, [](const vertexrec& v, int32_t angle, int32_t (&out)[3]) {
            out[0] = v.u;
            out[1] = v.v;
            out[2] = angle;
          });
        },
        phongtex_rule<decltype(tt)>{tt});
  });
}

void Bump_faces(int count, int cx, int cy) {
  batched<3>(
      count,
      [&](int k, scrvert* S, int32_t (&val)[3][3]) {
        return face_corners(k, cx, cy, S, val, [](const vertexrec& v, int32_t angle, int32_t (&out)[3]) {
          out[0] = angle;
          out[1] = v.u;
          out[2] = v.v;
        });
      },
      bump_batch_rule{});
}
