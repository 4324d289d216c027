// Triangles drawn in batches with AVX-512 lanes: the same pixels as
// fillcore::poly3 drawing each in turn. A batch holds up to sixteen
// triangles, set up at once, one a lane: the vertex sort, the cull, the
// side choice and the three edges' starts and steps (their divisions in
// double lanes, exact as in group_rows). Their rows are then listed in
// drawing order, triangle after triangle, and worked out sixteen at a time
// whichever triangles they belong to (lane k takes its triangle's figures
// by a permute), and the rows that have pixels are drawn one after another.
// So the small triangles' chains of dependent steps overlap, and a row loop
// runs over many triangles instead of ending at every triangle's last row.
// Only the pixels are written in order: each triangle's rows after those of
// the triangle before.
#pragma once
#if defined(__x86_64__)
#include "engine/fill_lanes.h"

// Quiet where the intrinsics are inlined here (see engine/intrinsics.h).
INTRINSICS_QUIET_BEGIN

namespace filllanes {

// An edge of each lane's triangle: its accumulators at the triangle's
// first visible row and their steps per row down.
template <int N>
struct edgelanes {
  __m512i x, dx, v[N], dv[N];
};

// The corners of sixteen triangles (those past the count are not drawn)
// and the figures of their rows.
template <int N>
struct batch {
  static constexpr int ROWS = 256;  // rows listed before they are drawn
  int count = 0;
  alignas(64) int32_t x[3][16], y[3][16], val[3][N][16];

  void add(const scrvert* S, const int32_t (&v)[3][N]) {
    for (int k = 0; k < 3; ++k) {
      x[k][count] = S[k].x;
      y[k][count] = S[k].y;
      for (int j = 0; j < N; ++j) val[k][j][count] = v[k][j];
    }
    ++count;
  }

  // Set up by setup(): each triangle's first visible row, its row count
  // (0 for none), the rows before it takes the lower short edge, the side
  // of its long edge (all ones: right) and its edges.
  __m512i y0, nrows, split, long_right;
  edgelanes<N> longe, upper, lower;

  // The rows listed: their triangle and their place in it.
  int rows = 0;
  alignas(64) int32_t tri[ROWS + 16], row[ROWS + 16];
  // The rows that have pixels: their first pixel's place in the draw
  // window, their pixel count and their values and steps there.
  alignas(64) int32_t at[ROWS + 16], n[ROWS + 16], value[N][ROWS + 16], step[N][ROWS + 16];
  // For a rule with a short-row group: the first eight pixels of each.
  alignas(64) uint64_t first8[ROWS + 16];
  // For a rule whose short-row group leaves pixels out: 0xFF for each of
  // those eight pixels it writes, 0 for the others.
  alignas(64) uint64_t keep8[ROWS + 16];
};

// One corner's figures in each lane: the one chosen by a sort.
template <int N>
struct cornerlanes {
  __m512i x, y, v[N], i;  // i: the corner's number, 0 .. 2
};

template <int N>
FILL_AVX512 inline cornerlanes<N> pick(__mmask16 second, const cornerlanes<N>& a, const cornerlanes<N>& b) {
  cornerlanes<N> c;
  c.x = _mm512_mask_blend_epi32(second, a.x, b.x);
  c.y = _mm512_mask_blend_epi32(second, a.y, b.y);
  for (int j = 0; j < N; ++j) c.v[j] = _mm512_mask_blend_epi32(second, a.v[j], b.v[j]);
  c.i = _mm512_mask_blend_epi32(second, a.i, b.i);
  return c;
}

// order_of(i, j) in lanes: i where j follows i in the walk S1S2, S2S3,
// S3S1, else j.
FILL_AVX512 inline __mmask16 follows(__m512i i, __m512i j) {
  const __m512i next = _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(i, _mm512_set1_epi32(2)),
                                               _mm512_add_epi32(i, _mm512_set1_epi32(1)), _mm512_setzero_si512());
  return _mm512_cmpeq_epi32_mask(next, j);
}
FILL_AVX512 inline __m512i order_of(__m512i i, __m512i j) {
  return _mm512_mask_blend_epi32(follows(i, j), j, i);
}

// a / b where b > 0, else 0.
FILL_AVX512 inline __m512i divide_or_0(__m512i a, __m512i b) {
  const __mmask16 some = _mm512_cmpgt_epi32_mask(b, _mm512_setzero_si512());
  return _mm512_maskz_mov_epi32(some, divide(a, _mm512_max_epi32(b, _mm512_set1_epi32(1))));
}

// The edge between corners a and b, walked from the one it starts at in
// the walk's order and started at row y (edgewalk in lanes).
template <int N>
FILL_AVX512 inline edgelanes<N> edge_lanes(const cornerlanes<N>& a, const cornerlanes<N>& b, __m512i y) {
  const __mmask16 from_a = follows(a.i, b.i);
  const cornerlanes<N> s = pick<N>(from_a, b, a), e = pick<N>(from_a, a, b);
  const __mmask16 down = _mm512_cmplt_epi32_mask(s.y, e.y);
  const __m512i rows = _mm512_abs_epi32(_mm512_sub_epi32(e.y, s.y));
  const __m512i k = _mm512_mask_sub_epi32(_mm512_sub_epi32(s.y, y), down, y, s.y);  // rows walked to y
  const __m512i zero = _mm512_setzero_si512();
  auto walk = [&](__m512i from, __m512i to, __m512i& acc, __m512i& d) FILL_AVX512 {
    const __m512i stepv = divide_or_0(_mm512_slli_epi32(_mm512_sub_epi32(to, from), 8), rows);
    acc = _mm512_add_epi32(_mm512_slli_epi32(from, 8), _mm512_mullo_epi32(stepv, k));
    d = _mm512_mask_sub_epi32(stepv, ~down, zero, stepv);
  };
  edgelanes<N> E;
  walk(s.x, e.x, E.x, E.dx);
  for (int j = 0; j < N; ++j) walk(s.v[j], e.v[j], E.v[j], E.dv[j]);
  return E;
}

// The rows' figures of the triangles in the batch, as plan_rows and the
// edges' starts in poly3 have them.
template <int N>
FILL_AVX512 inline void setup(batch<N>& b) {
  cornerlanes<N> c[3];
  for (int k = 0; k < 3; ++k) {
    c[k].x = _mm512_load_si512(b.x[k]);
    c[k].y = _mm512_load_si512(b.y[k]);
    for (int j = 0; j < N; ++j) c[k].v[j] = _mm512_load_si512(b.val[k][j]);
    c[k].i = _mm512_set1_epi32(k);
  }
  // Sort by row; when S1 and S2 share a row, S2 is taken as the top.
  __mmask16 m = _mm512_cmpgt_epi32_mask(c[1].y, c[0].y);
  cornerlanes<N> top = pick<N>(m, c[1], c[0]), mid = pick<N>(m, c[0], c[1]);
  m = _mm512_cmpgt_epi32_mask(mid.y, c[2].y);
  const cornerlanes<N> bot = pick<N>(m, c[2], mid);
  mid = pick<N>(m, mid, c[2]);
  m = _mm512_cmplt_epi32_mask(mid.y, top.y);
  const cornerlanes<N> was_top = top;
  top = pick<N>(m, top, mid);
  mid = pick<N>(m, mid, was_top);
  // The cull of plan_rows.
  const __m512i one = _mm512_set1_epi32(1), last_row = _mm512_set1_epi32(fillcore::FILLROW1);
  const __m512i xmin = _mm512_min_epi32(_mm512_min_epi32(c[0].x, c[1].x), c[2].x);
  const __m512i xmax = _mm512_max_epi32(_mm512_max_epi32(c[0].x, c[1].x), c[2].x);
  const __mmask16 shown = _bzhi_u32(0xFFFF, unsigned(b.count)) & _mm512_cmpge_epi32_mask(bot.y, one) &
                          _mm512_cmple_epi32_mask(top.y, last_row) & _mm512_cmpge_epi32_mask(xmax, one) &
                          _mm512_cmple_epi32_mask(xmin, _mm512_set1_epi32(639));
  // The side choice (QUIRK: the row counts + 1 as divisors, see plan_rows).
  const __m512i smid =
      divide(_mm512_slli_epi32(_mm512_sub_epi32(mid.x, top.x), 16), _mm512_add_epi32(_mm512_sub_epi32(mid.y, top.y), one));
  const __m512i slong =
      divide(_mm512_slli_epi32(_mm512_sub_epi32(bot.x, top.x), 16), _mm512_add_epi32(_mm512_sub_epi32(bot.y, top.y), one));
  b.long_right = _mm512_movm_epi32(_mm512_cmpgt_epi32_mask(slong, smid));
  // The visible rows and the split between the short edges.
  b.y0 = _mm512_max_epi32(top.y, one);
  const __m512i y1 = _mm512_min_epi32(bot.y, last_row);
  b.nrows = _mm512_maskz_add_epi32(shown, _mm512_sub_epi32(y1, b.y0), one);
  const __mmask16 lower_wins = _mm512_cmpgt_epi32_mask(order_of(mid.i, bot.i), order_of(top.i, mid.i));
  const __m512i ysplit = _mm512_mask_add_epi32(mid.y, ~lower_wins, mid.y, one);
  b.split = _mm512_sub_epi32(ysplit, b.y0);
  b.longe = edge_lanes<N>(top, bot, b.y0);
  b.upper = edge_lanes<N>(top, mid, b.y0);
  b.lower = edge_lanes<N>(mid, bot, b.y0);
}

// A rule whose group (see masked_rows) writes every pixel it is given can
// have its short_group() work out the first eight pixels of sixteen rows at
// once, one row a lane.
template <class Rule>
concept short_rows = requires(const Rule& rule) { rule.short_group(); };
// One whose group leaves some pixels out (clears their bits of keep) says
// so with a member constant leaves_pixels.
template <class Rule>
concept short_rows_with_gaps = short_rows<Rule> && requires { Rule::leaves_pixels; };

// Four 16-byte groups as one.
FILL_AVX512 inline __m512i join4(const __m128i (&q)[4]) {
  return _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_inserti128_si256(_mm256_castsi128_si256(q[0]), q[1], 1)),
                            _mm256_inserti128_si256(_mm256_castsi128_si256(q[2]), q[3], 1), 1);
}

// Pixels 0 .. 7 of the rows in g, eight bytes a row, stored at out for the
// drawn rows, packed in order as the rows' other figures are.
template <int N, class Group>
FILL_AVX512 inline void first_pixels(const Group& group, const rowlanes<N>& g, uint64_t* out, uint64_t* keep_out) {
  __m512i v[N];
  for (int j = 0; j < N; ++j) v[j] = g.value[j];
  // pixels 0 .. 3 and 4 .. 7 (byte 16 m + r for pixel m of row r), and
  // their keep masks as bytes in the same places
  __m512i half[2], kept[2];
  for (int h = 0; h < 2; ++h) {
    __m128i m[4], k4[4];
    for (int k = 0; k < 4; ++k) {
      __mmask16 keep = 0xFFFF;
      m[k] = group(v, keep);
      k4[k] = _mm_movm_epi8(keep);
      for (int j = 0; j < N; ++j) v[j] = _mm512_add_epi32(v[j], g.step[j]);
    }
    half[h] = join4(m);
    kept[h] = join4(k4);
  }
  // Row r's pixels, eight bytes from r * 8: byte 8 r + m of rows 0 .. 7, and
  // of rows 8 .. 15 in the second.
  alignas(64) static constexpr auto rows_of = [] {
    std::array<uint8_t, 128> idx{};
    for (int r = 0; r < 16; ++r)
      for (int m = 0; m < 8; ++m) idx[r * 8 + m] = uint8_t((m < 4 ? 0 : 64) + (m % 4) * 16 + r);
    return idx;
  }();
  const __m512i lo_idx = _mm512_load_si512(rows_of.data()), hi_idx = _mm512_load_si512(rows_of.data() + 64);
  const __mmask8 first = __mmask8(g.drawn), second = __mmask8(g.drawn >> 8);
  auto store_rows = [&](const __m512i (&q)[2], uint64_t* to) FILL_AVX512 {
    const __m512i lo = _mm512_permutex2var_epi8(q[0], lo_idx, q[1]);
    const __m512i hi = _mm512_permutex2var_epi8(q[0], hi_idx, q[1]);
    _mm512_storeu_si512(to, _mm512_maskz_compress_epi64(first, lo));
    _mm512_storeu_si512(to + __builtin_popcount(first), _mm512_maskz_compress_epi64(second, hi));
  };
  store_rows(half, out);
  if (keep_out) store_rows(kept, keep_out);
}

// Works out the rows listed, draws those that have pixels, and empties the
// list.
template <int N, class Rule>
FILL_AVX512 inline void draw_rows(batch<N>& b, Rule& rule) {
  uint8_t* const window = DRAWP_WADR;
  const __m512i pitch = _mm512_set1_epi32(DRAWP_XSIZE);
  int drawn = 0;
  for (int k = 0; k < b.rows; k += 16) {
    const __m512i t = _mm512_load_si512(b.tri + k), r = _mm512_load_si512(b.row + k);
    auto of = [&](__m512i v) FILL_AVX512 { return _mm512_permutexvar_epi32(t, v); };
    const edgelanes<N>* edges[3] = {&b.longe, &b.upper, &b.lower};
    auto at_row = [&](__m512i acc, __m512i d) FILL_AVX512 { return _mm512_add_epi32(of(acc), _mm512_mullo_epi32(r, of(d))); };
    const __mmask16 in_rows = b.rows - k >= 16 ? 0xFFFF : _bzhi_u32(0xFFFF, unsigned(b.rows - k));
    const rowlanes<N> g = row_lanes<N>([&](int e) FILL_AVX512 { return at_row(edges[e]->x, edges[e]->dx); },
                                       [&](int e, int j) FILL_AVX512 { return at_row(edges[e]->v[j], edges[e]->dv[j]); },
                                       _mm512_cmplt_epi32_mask(r, of(b.split)),
                                       _mm512_test_epi32_mask(of(b.long_right), of(b.long_right)), in_rows);
    const __m512i at = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_add_epi32(of(b.y0), r), pitch), g.x0);
    // Only the rows with pixels are kept, packed in order.
    _mm512_storeu_si512(b.at + drawn, _mm512_maskz_compress_epi32(g.drawn, at));
    _mm512_storeu_si512(b.n + drawn, _mm512_maskz_compress_epi32(g.drawn, g.n));
    for (int j = 0; j < N; ++j) {
      _mm512_storeu_si512(b.value[j] + drawn, _mm512_maskz_compress_epi32(g.drawn, g.value[j]));
      _mm512_storeu_si512(b.step[j] + drawn, _mm512_maskz_compress_epi32(g.drawn, g.step[j]));
    }
    if constexpr (short_rows<Rule>)
      first_pixels<N>(rule.short_group(), g, b.first8 + drawn, short_rows_with_gaps<Rule> ? b.keep8 + drawn : nullptr);
    drawn += __builtin_popcount(g.drawn);
  }
  for (int i = 0; i < drawn; ++i) {
    uint8_t* px = window + b.at[i];
    int32_t n = b.n[i];
    std::array<int32_t, N> value, step;
    for (int j = 0; j < N; ++j) {
      value[j] = b.value[j][i];
      step[j] = b.step[j][i];
    }
    if constexpr (short_rows<Rule>) {
      // The first eight pixels from the lanes, the rest (rarely) by the rule.
      __mmask16 mask = __mmask16(n >= 8 ? 0xFF : _bzhi_u32(0xFF, unsigned(n)));
      if constexpr (short_rows_with_gaps<Rule>)
        mask &= _mm_movepi8_mask(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b.keep8 + i)));
      _mm_mask_storeu_epi8(px, mask, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b.first8 + i)));
      if (n <= 8) continue;
      px += 8;
      n -= 8;
      for (int j = 0; j < N; ++j) value[j] = fillcore::add32(value[j], fillcore::mul32(step[j], 8));
    }
    if constexpr (requires { rule.lanes(px, n, value, step); })
      rule.lanes(px, n, value, step);
    else
      fillcore::row_pixels<N>(rule, px, n, value, step);
  }
  b.rows = 0;
}

// Draws the triangles of the batch in order and empties it.
template <int N, class Rule>
FILL_AVX512 void draw(batch<N>& b, Rule&& rule) {
  if (b.count == 0) return;
  setup(b);
  alignas(64) int32_t nrows[16];
  _mm512_store_si512(nrows, b.nrows);
  for (int t = 0; t < b.count; ++t)
    for (int32_t r = 0; r < nrows[t]; r += 16) {
      _mm512_storeu_si512(b.tri + b.rows, _mm512_set1_epi32(t));
      _mm512_storeu_si512(b.row + b.rows, _mm512_add_epi32(lane_index(), _mm512_set1_epi32(r)));
      b.rows += nrows[t] - r < 16 ? nrows[t] - r : 16;
      if (b.rows >= batch<N>::ROWS) draw_rows(b, rule);
    }
  draw_rows(b, rule);
  b.count = 0;
}

}  // namespace filllanes
INTRINSICS_QUIET_END
#endif
