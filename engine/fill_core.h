// The scan-conversion core shared by every triangle filler: vertex sort,
// side choice, the 8.8 edge walk and the 16.16 row fill. A filler is its values (up to three per corner) and its pixel rule.
#pragma once
#include <array>
#include <cstdint>

#include "engine/fill.h"
#include "engine/wrap32.h"
#include "gfx/gfxengin.h"

namespace fillcore {

// The fillers' arithmetic wraps in 32 bits (engine/wrap32.h).
using ::add32;
using ::sub32;
using ::mul32;

// QUIRK: pixels are drawn on rows 1 .. 479 and columns 1 .. 639 only: the
// clip keeps off row 0 and column 0 too. Every frame has that blank border.
constexpr int32_t FILLROW0 = 1, FILLROW1 = 479;

// The 8.8 walk of one edge, from S to E with the values vs to ve: after k
// steps (row S.y + k or S.y - k, as the edge runs down or up) the column is
// (S.x * 256 + k * stepx) / 256, truncated toward zero, and each value the
// low 16 bits of vs * 256 + k * stepv. The steps are the edge's differences
// times 256 divided by its row count, 0 for an edge within one row. The
// edge is read row by row from the top of the fill down: moving down a row
// adds a step to an edge that runs down and takes one off an edge that runs
// up, and since the sums and products wrap, the accumulators at every row
// of the edge are exactly those of its own walk from S.
// QUIRK: the truncated step may end an edge one column short of its end
// corner (10 columns over 3 rows end at 9), and the values are kept in 16
// bits, where larger ones wrap; the edges of every triangle are these.
template <int N>
struct edgewalk {
  int32_t x, dx;
  int32_t v[N], dv[N];

  // Starts the edge at row y (which may lie outside it).
  edgewalk(const scrvert& S, const scrvert& E, const int32_t* vs, const int32_t* ve, int32_t y) {
    const int32_t ys = S.y, ye = E.y;
    const int32_t n = ye > ys ? ye - ys : ys - ye;
    const bool down = ys < ye;
    int32_t stepx = 0, stepv[N] = {};
    if (n > 0) {
      stepx = mul32(sub32(E.x, S.x), 256) / n;
      for (int j = 0; j < N; ++j) stepv[j] = mul32(sub32(ve[j], vs[j]), 256) / n;
    }
    const int32_t k = down ? y - ys : ys - y;
    x = add32(mul32(S.x, 256), mul32(stepx, k));
    dx = down ? stepx : sub32(0, stepx);
    for (int j = 0; j < N; ++j) {
      v[j] = add32(mul32(vs[j], 256), mul32(stepv[j], k));
      dv[j] = down ? stepv[j] : sub32(0, stepv[j]);
    }
  }
  int32_t column() const { return x / 256; }  // truncating toward zero
  int32_t value(int j) const { return int32_t(uint16_t(v[j])); }  // kept in 16 bits: larger values wrap
  void next() {
    x = add32(x, dx);
    for (int j = 0; j < N; ++j) v[j] = add32(v[j], dv[j]);
  }
  void skip(int32_t rows) {  // rows times next()
    x = add32(x, mul32(dx, rows));
    for (int j = 0; j < N; ++j) v[j] = add32(v[j], mul32(dv[j], rows));
  }
};

// An edge's place in the walk S1S2, S2S3, S3S1: the corner it starts at.
inline int order_of(int i, int j) { return (i + 1) % 3 == j ? i : j; }

// A triangle's rows: its corners sorted by row, the side of its long edge,
// the visible rows y0 .. y1 (empty when y0 > y1) and the first row of the
// lower short edge.
struct rowplan {
  int top, mid, bot;
  bool long_is_right;
  int32_t y0, y1, ysplit;
};

// Plans the rows of S[0], S[1], S[2]; false when the triangle lies wholly
// above, below, left or right of the pixels drawn.
inline bool plan_rows(const scrvert* S, rowplan& p) {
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
  // zero, so the accumulator never passes the far end).
  {
    const int32_t x0 = S[0].x, x1 = S[1].x, x2 = S[2].x;
    const int32_t xmin = x0 < x1 ? (x0 < x2 ? x0 : x2) : (x1 < x2 ? x1 : x2);
    const int32_t xmax = x0 > x1 ? (x0 > x2 ? x0 : x2) : (x1 > x2 ? x1 : x2);
    if (S[bot].y < FILLROW0 || S[top].y > FILLROW1 || xmax < 1 || xmin > 639) return false;
  }
  // The slopes only choose the sides. QUIRK: their divisors are the row
  // counts + 1, which decides the side of some nearly flat triangles.
  const int32_t smid = mul32(sub32(S[mid].x, S[top].x), 65536) / (S[mid].y - S[top].y + 1);
  const int32_t slong = mul32(sub32(S[bot].x, S[top].x), 65536) / (S[bot].y - S[top].y + 1);
  p.long_is_right = slong > smid;
  p.top = top;
  p.mid = mid;
  p.bot = bot;
  // Rows outside 1 .. 479 write no pixel and each row depends on its own
  // edge entries alone, so the fill runs over the visible rows only: the
  // rows above the first row of the lower short edge with the upper one,
  // the rest with the lower one, each short edge started at its own first
  // row. The long edge runs through both.
  // The edges are S1S2, S2S3, S3S1, walked in this order, so on the middle
  // row, which both short edges reach, the one walked later wins.
  p.y0 = S[top].y < FILLROW0 ? FILLROW0 : S[top].y;
  p.y1 = S[bot].y > FILLROW1 ? FILLROW1 : S[bot].y;
  p.ysplit = order_of(mid, bot) > order_of(top, mid) ? S[mid].y : S[mid].y + 1;
  return true;
}

// The long edge (top to bottom) gives one side of every row; the edges
// top to middle and middle to bottom give the other side above and below
// the middle row. Each edge runs from the corner it starts at in the walk's
// order (S3S1 from S3). The edge from corner i to j, started at row y.
template <int N>
inline edgewalk<N> edge_of(const scrvert* S, const int32_t (&val)[3][N], int i, int j, int32_t y) {
  const int s = order_of(i, j), t = s == i ? j : i;
  return edgewalk<N>(S[s], S[t], val[s], val[t], y);
}

// One row's values at its first visible pixel x0 and their advance per
// pixel, from the row's ends (xs, l) and (xe, r) with xe >= xs.
template <int N>
inline void row_values(const edgewalk<N>& l, const edgewalk<N>& r, int32_t xs, int32_t xe,
                       std::array<int32_t, N>& value, std::array<int32_t, N>& step) {
  const int32_t w = xe - xs;  // not negative here
  for (int j = 0; j < N; ++j) {
    // QUIRK: 0x7F00 is just under one half, added before the pixel rule
    // truncates: a flat value stays itself, a slope rounds a hair low.
    value[j] = l.value(j) * 256 + 0x7F00;
    step[j] = w > 0 ? ((r.value(j) - l.value(j)) * 256) / w : 0;
  }
  // The values advance over clipped pixels too: skip them in one go.
  if (xs < 1)
    for (int j = 0; j < N; ++j) value[j] = add32(value[j], mul32(step[j], 1 - xs));
}

// The n > 0 pixels of a row from px, by the rule's span if it has one,
// else pixel by pixel.
template <int N, class Rule>
inline void row_pixels(Rule& rule, uint8_t* px, int32_t n, std::array<int32_t, N> value,
                       const std::array<int32_t, N>& step) {
  if constexpr (requires { rule.span(px, n, value, step); }) {
    rule.span(px, n, value, step);
  } else {
    uint8_t* const pend = px + (n - 1);
    for (;; ++px) {
      rule(px, value);
      if (px == pend) break;
      for (int j = 0; j < N; ++j) value[j] = add32(value[j], step[j]);
    }
  }
}

// Draws the triangle S[0], S[1], S[2] with val[k] the N values of corner k.
// rule(px, v) computes one pixel from the 16.16 row values v (a
// std::array of signed 32-bit integers, by value) and may write it at px,
// the pixel's place in the draw window (GFX_setpixel's address). It is
// called only for 0 < x < 640 and 0 < y < 480. A rule with a member
// span(px, n, v, step) is given each row's visible run of n pixels at once
// instead, v the values at its first pixel and step their advance per pixel.
template <int N, class Rule>
inline void poly3(const scrvert* S, const int32_t (&val)[3][N], Rule&& rule) {
  rowplan p;
  if (!plan_rows(S, p)) return;
  // Pixel stores are bytes, which could alias the draw window's globals, so
  // they are read here, once for the triangle.
  uint8_t* const window = DRAWP_WADR;
  const intptr_t pitch = DRAWP_XSIZE;

  auto rows = [&](edgewalk<N>& l, edgewalk<N>& r, int32_t ya, int32_t yb) {
    uint8_t* line = window + intptr_t(ya) * pitch;
    for (int32_t y = ya; y <= yb; ++y, line += pitch, l.next(), r.next()) {
      const int32_t xs = l.column(), xe = r.column();
      int32_t x0 = xs < 1 ? 1 : xs, x1 = xe > 639 ? 639 : xe;
      if (x0 > x1) continue;
      // By value, so that the pixel stores leave the values in registers.
      std::array<int32_t, N> value, step;
      row_values<N>(l, r, xs, xe, value, step);
      row_pixels<N>(rule, line + x0, x1 - x0 + 1, value, step);
    }
  };
  edgewalk<N> longe = edge_of<N>(S, val, p.top, p.bot, p.y0);
  auto phase = [&](edgewalk<N>& shorte, int32_t ya, int32_t yb) {
    if (p.long_is_right)
      rows(shorte, longe, ya, yb);
    else
      rows(longe, shorte, ya, yb);
  };
  const int32_t yu = p.y1 < p.ysplit - 1 ? p.y1 : p.ysplit - 1;
  if (p.y0 <= yu) {
    edgewalk<N> upper = edge_of<N>(S, val, p.top, p.mid, p.y0);
    phase(upper, p.y0, yu);
  }
  const int32_t yl = p.y0 > p.ysplit ? p.y0 : p.ysplit;
  if (yl <= p.y1) {
    edgewalk<N> lower = edge_of<N>(S, val, p.mid, p.bot, yl);
    phase(lower, yl, p.y1);
  }
}

}  // namespace fillcore
