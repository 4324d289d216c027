// The scan-conversion core with AVX-512 lanes: the same triangles as
// fillcore::poly3, pixel for pixel, with the rows worked out sixteen at a
// time instead of one after another. Lane r of a group holds row ya + r:
// its ends on the three edges (each edge's accumulator after r more steps,
// which wrap as the walk's do), the side each end is on, the clip, and the
// row's values and steps, whose divisions are done in double lanes (a
// quotient of two 32-bit integers is exact in double, and truncating it
// gives the integer division's result). Only the rows that have pixels are
// then visited, with no branch on a row's side, clip or empty width.
// A rule with a member lanes(px, n, v, step) draws a row's pixels with
// masked stores of whole lane groups; other rules draw as in poly3.
// Only x86 has these lanes; elsewhere poly3 runs alone.
#pragma once
#if defined(__x86_64__)
#include "engine/intrinsics.h"

#include "engine/fill_core.h"

#define FILL_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi,bmi,bmi2")))

namespace filllanes {

using fillcore::edgewalk;

FILL_AVX512 inline __m512i lane_index() {
  return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// An edge's accumulators after 0 .. 15 more steps, wrapping.
FILL_AVX512 inline __m512i walked(int32_t acc, int32_t step) {
  return _mm512_add_epi32(_mm512_set1_epi32(acc), _mm512_mullo_epi32(lane_index(), _mm512_set1_epi32(step)));
}

// x / 256 truncating toward zero: a negative x is biased by 255 first.
FILL_AVX512 inline __m512i column(__m512i x) {
  const __m512i bias = _mm512_srli_epi32(_mm512_srai_epi32(x, 31), 24);
  return _mm512_srai_epi32(_mm512_add_epi32(x, bias), 8);
}

// a / b for b > 0, truncating toward zero, as the 32-bit division does.
FILL_AVX512 inline __m512i divide(__m512i a, __m512i b) {
  const __m512d lo =
      _mm512_div_pd(_mm512_cvtepi32_pd(_mm512_castsi512_si256(a)), _mm512_cvtepi32_pd(_mm512_castsi512_si256(b)));
  const __m512d hi = _mm512_div_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(a, 1)),
                                   _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(b, 1)));
  return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(lo)), _mm512_cvttpd_epi32(hi), 1);
}

// divide for |a| < 2^24 and 0 < b < 2^24 (a row's steps: 16-bit differences
// times 256 over widths), in one float division of sixteen lanes: both are
// exact in float, and the float quotient rounded toward zero lies between
// the integer quotient and the exact one, so truncating it gives the
// integer quotient.
FILL_AVX512 inline __m512i divide_steps(__m512i a, __m512i b) {
  return _mm512_cvttps_epi32(
      _mm512_div_round_ps(_mm512_cvtepi32_ps(a), _mm512_cvtepi32_ps(b), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
}

// The left and right ends of each row from the long edge's lanes and the
// short edges', the upper one where on_upper is set.
FILL_AVX512 inline void sides(__m512i longe, __m512i upper, __m512i lower, __mmask16 on_upper, __mmask16 short_left,
                              __m512i& left, __m512i& right) {
  const __m512i s = _mm512_mask_blend_epi32(on_upper, lower, upper);
  left = _mm512_mask_blend_epi32(short_left, longe, s);
  right = _mm512_mask_blend_epi32(short_left, s, longe);
}

// Sixteen rows, lane k for one row: its first visible pixel, its pixel
// count (0 for none) and its N values there with their steps.
template <int N>
struct rowlanes {
  __m512i x0, n, value[N], step[N];
  __mmask16 drawn;
};

// The rows' figures from the accumulators of the three edges at each
// lane's row: ax(e) of the columns, av(e, j) of value j, for e = 0 the long
// edge, 1 the upper and 2 the lower short edge; on_upper: the rows that take
// the upper one, short_left: those whose short edge is on the left, in_rows:
// the lanes that hold a row.
template <int N, class AX, class AV>
FILL_AVX512 inline rowlanes<N> row_lanes(AX&& ax, AV&& av, __mmask16 on_upper, __mmask16 short_left,
                                         __mmask16 in_rows) {
  rowlanes<N> g;
  __m512i lx, rx;
  sides(ax(0), ax(1), ax(2), on_upper, short_left, lx, rx);
  const __m512i xs = column(lx), xe = column(rx);
  const __m512i one = _mm512_set1_epi32(1);
  g.x0 = _mm512_max_epi32(xs, one);
  const __m512i x1 = _mm512_min_epi32(xe, _mm512_set1_epi32(639));
  g.drawn = in_rows & _mm512_cmple_epi32_mask(g.x0, x1);
  g.n = _mm512_maskz_add_epi32(g.drawn, _mm512_sub_epi32(x1, g.x0), one);
  const __m512i w = _mm512_sub_epi32(xe, xs);
  const __mmask16 wide = _mm512_cmpgt_epi32_mask(w, _mm512_setzero_si512());
  const __mmask16 clipped = _mm512_cmplt_epi32_mask(xs, one);
  const __m512i divisor = _mm512_max_epi32(w, one), skipped = _mm512_sub_epi32(one, xs);
  const __m512i low16 = _mm512_set1_epi32(0xFFFF);
  for (int j = 0; j < N; ++j) {
    __m512i lv, rv;
    sides(av(0, j), av(1, j), av(2, j), on_upper, short_left, lv, rv);
    lv = _mm512_and_si512(lv, low16);  // kept in 16 bits
    rv = _mm512_and_si512(rv, low16);
    // QUIRK: 0x7F00 is just under one half (see row_values).
    const __m512i value = _mm512_add_epi32(_mm512_slli_epi32(lv, 8), _mm512_set1_epi32(0x7F00));
    g.step[j] = _mm512_maskz_mov_epi32(wide, divide_steps(_mm512_slli_epi32(_mm512_sub_epi32(rv, lv), 8), divisor));
    g.value[j] = _mm512_mask_add_epi32(value, clipped, value, _mm512_mullo_epi32(g.step[j], skipped));
  }
  return g;
}

// Rows ya .. ya + 15 of a triangle, as rowlanes, in memory.
template <int N>
struct rowgroup {
  alignas(64) int32_t x0[16], n[16];
  alignas(64) int32_t value[N][16], step[N][16];
};

// Fills g for the rows ya + r, r < 16, r <= last, from the three edges
// walked to row ya; rows from ysplit on take the lower short edge.
template <int N>
FILL_AVX512 inline uint32_t group_rows(const edgewalk<N>& longe, const edgewalk<N>& upper, const edgewalk<N>& lower,
                                       bool long_is_right, int32_t ya, int32_t ysplit, int32_t last, rowgroup<N>& g) {
  const __m512i r = lane_index();
  const __mmask16 on_upper = _mm512_cmplt_epi32_mask(r, _mm512_set1_epi32(ysplit - ya));
  const __mmask16 in_rows = _mm512_cmple_epi32_mask(r, _mm512_set1_epi32(last));
  // The short edge's side is the long edge's other one.
  const __mmask16 short_left = long_is_right ? 0xFFFF : 0;
  const edgewalk<N>* edges[3] = {&longe, &upper, &lower};
  const rowlanes<N> rows = row_lanes<N>([&](int e) FILL_AVX512 { return walked(edges[e]->x, edges[e]->dx); },
                                        [&](int e, int j) FILL_AVX512 { return walked(edges[e]->v[j], edges[e]->dv[j]); },
                                        on_upper, short_left, in_rows);
  _mm512_store_si512(g.x0, rows.x0);
  _mm512_store_si512(g.n, rows.n);
  for (int j = 0; j < N; ++j) {
    _mm512_store_si512(g.value[j], rows.value[j]);
    _mm512_store_si512(g.step[j], rows.step[j]);
  }
  return rows.drawn;
}

// fillcore::poly3 with the rows in lanes; the same pixels.
template <int N, class Rule>
FILL_AVX512 void poly3(const scrvert* S, const int32_t (&val)[3][N], Rule&& rule) {
  fillcore::rowplan p;
  if (!fillcore::plan_rows(S, p) || p.y0 > p.y1) return;
  uint8_t* const window = DRAWP_WADR;
  const intptr_t pitch = DRAWP_XSIZE;
  // Both short edges are started at the first visible row: their
  // accumulators at any row are their own walk's (see edgewalk).
  edgewalk<N> longe = fillcore::edge_of<N>(S, val, p.top, p.bot, p.y0);
  edgewalk<N> upper = fillcore::edge_of<N>(S, val, p.top, p.mid, p.y0);
  edgewalk<N> lower = fillcore::edge_of<N>(S, val, p.mid, p.bot, p.y0);
  rowgroup<N> g;
  for (int32_t ya = p.y0;; ya += 16) {
    uint32_t drawn = group_rows<N>(longe, upper, lower, p.long_is_right, ya, p.ysplit, p.y1 - ya, g);
    uint8_t* const line = window + intptr_t(ya) * pitch;
    for (; drawn != 0; drawn = _blsr_u32(drawn)) {
      const unsigned k = _tzcnt_u32(drawn);
      std::array<int32_t, N> value, step;
      for (int j = 0; j < N; ++j) {
        value[j] = g.value[j][k];
        step[j] = g.step[j][k];
      }
      uint8_t* const px = line + intptr_t(k) * pitch + g.x0[k];
      if constexpr (requires { rule.lanes(px, g.n[k], value, step); })
        rule.lanes(px, g.n[k], value, step);
      else
        fillcore::row_pixels<N>(rule, px, g.n[k], value, step);
    }
    if (p.y1 - ya < 16) return;
    longe.skip(16);
    upper.skip(16);
    lower.skip(16);
  }
}

// A rule's pixels over the n > 0 pixels of a row from px, sixteen at a
// time, each group by one masked store. group(v, keep) gives sixteen pixels
// from the sixteen lanes of the N 16.16 values and clears the bits of keep
// whose pixels stay as they are (those past the row's end are clear).
template <int N, class Group>
FILL_AVX512 inline void masked_rows(uint8_t* px, int32_t n, const std::array<int32_t, N>& value,
                                    const std::array<int32_t, N>& step, Group&& group) {
  __m512i v[N], step16[N];
  for (int j = 0; j < N; ++j) {
    v[j] = walked(value[j], step[j]);
    step16[j] = _mm512_set1_epi32(fillcore::mul32(step[j], 16));
  }
  for (;; n -= 16, px += 16) {
    __mmask16 keep = __mmask16(n >= 16 ? 0xFFFF : _bzhi_u32(0xFFFF, unsigned(n)));
    const __m128i pixels = group(v, keep);
    _mm_mask_storeu_epi8(px, keep, pixels);
    if (n <= 16) return;
    for (int j = 0; j < N; ++j) v[j] = _mm512_add_epi32(v[j], step16[j]);
  }
}

// The texels of texture t at (u >> 16, v >> 16), masked to texmap as the
// one-pixel lookup is, for the lanes in mask (0 in the others): the
// aligned words that hold them, gathered, then shifted.
FILL_AVX512 inline __m512i texels(uint32_t t, __m512i u, __m512i v, __mmask16 mask) {
  const __m512i at = _mm512_add_epi32(_mm512_slli_epi32(_mm512_srai_epi32(u, 16), 8), _mm512_srai_epi32(v, 16));
  const __m512i i = _mm512_and_si512(_mm512_add_epi32(at, _mm512_set1_epi32(int32_t(t * 65536))),
                                     _mm512_set1_epi32(int32_t(sizeof texmap - 1)));
  const __m512i three = _mm512_set1_epi32(3);
  const __m512i words =
      _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), mask, _mm512_andnot_si512(three, i), texmap, 1);
  return _mm512_and_si512(_mm512_srlv_epi32(words, _mm512_slli_epi32(_mm512_and_si512(i, three), 3)),
                          _mm512_set1_epi32(255));
}

}  // namespace filllanes
#endif
