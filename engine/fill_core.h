// The scan-conversion core shared by every triangle filler: vertex sort,
// side choice, the 8.8 edge walk into the edge tables and the 16.16 row
// fill. A filler is its values (up to three per corner) and its pixel rule.
#pragma once
#include <array>
#include <cstdint>

#include "engine/fill.h"
#include "gfx/gfxengin.h"

// One row of an edge table: the edge's column and its values in 8.8, kept
// in 16 bits (larger values wrap).
struct hullrec {
  int32_t x;
  uint16_t v[3];
};

constexpr int HULLROWS = 3000;
// Left and right edge tables, indexed by screen row.
extern hullrec poly_hullxs[HULLROWS], poly_hullxe[HULLROWS];

namespace fillcore {

// The wrapping arithmetic of the original, done unsigned so that it is
// defined.
inline int32_t add32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t sub32(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t mul32(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// The rows of the edge tables that the row fill reads: pixels are drawn on
// rows 1 .. 479 only.
constexpr int32_t FILLROW0 = 1, FILLROW1 = 479;

// Walks the edge from S[s] to S[e] into table h, values val[s] to val[e].
// Only the rows the fill reads (FILLROW0 .. FILLROW1) are written; the others
// are stepped over. The entries written are exactly those of the full walk,
// because the accumulators after k steps are the starting values plus k
// steps (wrapping sums and products agree). Every row of a triangle's span
// is written by its long side and by one of its short sides before the fill
// reads it, so no entry outlives the triangle that wrote it.
template <int N>
inline void walk_edge(hullrec* h, const scrvert& S, const scrvert& E, const int32_t* vs, const int32_t* ve) {
  const int32_t ys = S.y, ye = E.y;
  const int32_t n = ye > ys ? ye - ys : ys - ye;
  const int32_t dir = ys < ye ? 1 : -1;
  int32_t stepx = 0, stepv[N] = {};
  if (n > 0) {
    stepx = mul32(sub32(E.x, S.x), 256) / n;
    for (int j = 0; j < N; ++j) stepv[j] = mul32(sub32(ve[j], vs[j]), 256) / n;
  }
  // Steps k = 0 .. n, row ys + dir * k; only rows FILLROW0 .. FILLROW1 are kept.
  int32_t k0 = 0, k1 = n;
  if (dir > 0) {
    if (ys < FILLROW0) k0 = FILLROW0 - ys;
    if (ys + n > FILLROW1) k1 = FILLROW1 - ys;
  } else {
    if (ys > FILLROW1) k0 = ys - FILLROW1;
    if (ys - n < FILLROW0) k1 = ys - FILLROW0;
  }
  if (k0 > k1) return;
  int32_t xacc = add32(mul32(S.x, 256), mul32(stepx, k0));
  int32_t vacc[N];
  for (int j = 0; j < N; ++j) vacc[j] = add32(mul32(vs[j], 256), mul32(stepv[j], k0));
  int32_t row = ys + dir * k0;
  for (int32_t k = k0;; ++k) {
    hullrec& r = h[row];
    r.x = xacc / 256;  // truncating toward zero
    for (int j = 0; j < N; ++j) r.v[j] = uint16_t(vacc[j]);
    if (k == k1) break;
    xacc = add32(xacc, stepx);
    row += dir;
    for (int j = 0; j < N; ++j) vacc[j] = add32(vacc[j], stepv[j]);
  }
}

// Draws the triangle S[0], S[1], S[2] with val[k] the N values of corner k.
// rule(px, v) computes one pixel from the 16.16 row values v (a
// std::array of signed 32-bit integers, by value) and may write it at px, the pixel's place in the draw
// window (GFX_setpixel's address, taken once per row). It is called only
// for 0 < x < 640 and 0 < y < 480.
template <int N, class Rule>
inline void poly3(const scrvert* S, const int32_t (&val)[3][N], Rule&& rule) {
  // Sort by row; when S1 and S2 share a row, S2 is taken as the top.
  int top, mid, bot;
  if (S[1].y > S[0].y) {
    top = 0;
    mid = 1;
  } else {
    top = 1;
    mid = 0;
  }
  if (S[mid].y > S[2].y) {
    bot = mid;
    mid = 2;
  } else {
    bot = 2;
  }
  if (S[mid].y < S[top].y) {
    int t = top;
    top = mid;
    mid = t;
  }
  // A triangle that lies wholly above, below, left or right of the pixels
  // drawn (rows 1 .. 479, columns 1 .. 639) draws nothing: every row of the
  // fill lies between its top and bottom corner, and every edge column
  // between the columns of the edge's ends (the walk's steps truncate toward
  // zero, so the accumulator never passes the far end). It writes only the
  // edge tables, which no later triangle reads before writing them itself.
  {
    const int32_t x0 = S[0].x, x1 = S[1].x, x2 = S[2].x;
    const int32_t xmin = x0 < x1 ? (x0 < x2 ? x0 : x2) : (x1 < x2 ? x1 : x2);
    const int32_t xmax = x0 > x1 ? (x0 > x2 ? x0 : x2) : (x1 > x2 ? x1 : x2);
    if (S[bot].y < FILLROW0 || S[top].y > FILLROW1 || xmax < 1 || xmin > 639) return;
  }
  // The slopes only choose the sides; the divisors are the row counts + 1.
  const int32_t smid = mul32(sub32(S[mid].x, S[top].x), 65536) / (S[mid].y - S[top].y + 1);
  const int32_t slong = mul32(sub32(S[bot].x, S[top].x), 65536) / (S[bot].y - S[top].y + 1);
  hullrec* longside = poly_hullxs;
  hullrec* shortside = poly_hullxe;
  if (slong > smid) {
    longside = poly_hullxe;
    shortside = poly_hullxs;
  }
  // Edges S1S2, S2S3, S3S1 in this order: on a shared row of one side the
  // edge walked last wins.
  for (int e = 0; e < 3; ++e) {
    const int s = e, t = e == 2 ? 0 : e + 1;
    const bool islong = (s == top && t == bot) || (s == bot && t == top);
    walk_edge<N>(islong ? longside : shortside, S[s], S[t], val[s], val[t]);
  }

  // Rows outside 1 .. 479 write no pixel, and each row starts afresh from
  // its table entries, so the fill runs over the visible rows only.
  int32_t y0 = S[top].y, y1 = S[bot].y;
  if (y0 < FILLROW0) y0 = FILLROW0;
  if (y1 > FILLROW1) y1 = FILLROW1;
  for (int32_t y = y0; y <= y1; ++y) {
    const hullrec& l = poly_hullxs[y];
    const hullrec& r = poly_hullxe[y];
    const int32_t xs = l.x, xe = r.x;
    const int32_t w = xe - xs;
    // By value, so that the pixel stores (bytes, which may alias anything
    // whose address is taken) leave the values in registers.
    std::array<int32_t, N> value, step;
    for (int j = 0; j < N; ++j) {
      // 0x7F00: just under one half, added before the pixel rule truncates.
      value[j] = int32_t(l.v[j]) * 256 + 0x7F00;
      step[j] = w > 0 ? ((int32_t(r.v[j]) - int32_t(l.v[j])) * 256) / w : 0;
    }
    // The values advance over clipped pixels too: skip them in one go.
    int32_t x0 = xs, x1 = xe;
    if (x0 < 1) {
      for (int j = 0; j < N; ++j) value[j] = add32(value[j], mul32(step[j], 1 - x0));
      x0 = 1;
    }
    if (x1 > 639) x1 = 639;
    if (x0 > x1) continue;
    // The pixels of the row are GFX_setpixel's, addressed once per row: a
    // byte store could alias the draw page globals, so they are read here.
    uint8_t* px = DRAWP_WADR + intptr_t(y) * DRAWP_XSIZE + x0;
    uint8_t* const pend = px + (x1 - x0);
    for (;; ++px) {
      rule(px, value);
      if (px == pend) break;
      for (int j = 0; j < N; ++j) value[j] = add32(value[j], step[j]);
    }
  }
}

}  // namespace fillcore
