// Outlines of the Intro's logo glyphs. Each glyph sits in the box x 0..w,
// y 0..h (y up); the point counts are parameters, so one design serves both
// logos.
#include "tools/meshgen/letters.h"

namespace meshgen {

namespace {

// Points where the line {p : (p - c) . t = off} meets the ellipse
// c + (rx cos a, ry sin a): the two angles, lower first.
std::pair<double, double> cut(double rx, double ry, P2 t, double off) {
  const double A = rx * t.x, B = ry * t.y;
  const double R = std::sqrt(A * A + B * B), phi = std::atan2(B, A);
  const double d = std::acos(off / R);
  return {phi - d, phi + d};
}

}  // namespace

std::vector<Loop> glyph_o(double w, double h, double t, int outer, int inner) {
  const P2 c{w / 2, h / 2};
  return {arc(c, w / 2, h / 2, 0, 2 * PI * (outer - 1) / outer, outer),
          arc(c, w / 2 - t, h / 2 - t, 0.1, 0.1 + 2 * PI * (inner - 1) / inner, inner)};
}

std::vector<Loop> glyph_q(double w, double h, double t, int outer_arc, int inner, int split) {
  const P2 c{w / 2, h / 2};
  // The tail leaves the bowl toward the lower right as a band of width bw
  // along n; with split > 0 it runs on through the counter like a slash and
  // cuts it into two holes of split points each.
  const double a = -0.85;
  const P2 n{std::cos(a), std::sin(a)}, tn{-n.y, n.x};
  const double bw = t * 0.9, tail = 0.5 * std::hypot(w, h) * 1.02;
  const double rx = w / 2, ry = h / 2;
  // Where the band's edges leave the outer ellipse on the tail's side.
  auto exit = [&](double off) {
    auto [u, v] = cut(rx, ry, tn, off);
    auto side = [&](double ang) { return std::cos(ang) * rx * n.x + std::sin(ang) * ry * n.y; };
    return side(u) > side(v) ? u : v;
  };
  const double ap = exit(bw / 2), am = exit(-bw / 2);
  double end = am;
  while (end < ap) end += 2 * PI;
  Loop out = arc(c, rx, ry, ap, end, outer_arc);
  out.push_back(c + n * tail - tn * (bw / 2));
  out.push_back(c + n * (tail + bw * 0.4) + tn * (bw / 2));
  const double ix = w / 2 - t, iy = h / 2 - t;
  if (split == 0) return {out, arc(c, ix, iy, 0.2, 0.2 + 2 * PI * (inner - 1) / inner, inner)};
  auto [a0, a1] = cut(ix, iy, tn, bw / 2);
  auto [b0, b1] = cut(ix, iy, tn * -1.0, bw / 2);
  return {out, arc(c, ix, iy, a0, a1, split), arc(c, ix, iy, b0, b1, inner - split)};
}

std::vector<Loop> glyph_u(double w, double h, double t, int outer_arc, int inner_arc) {
  const double r0 = w / 2;
  Loop l{{0, h}};
  extend(l, arc({w / 2, r0}, w / 2, r0, PI, 2 * PI, outer_arc));
  l.push_back({w, h});
  l.push_back({w - t, h});
  extend(l, arc({w / 2, r0}, w / 2 - t, r0 - t * 0.9, 0, -PI, inner_arc));
  l.push_back({t, h});
  return {l};
}

std::vector<Loop> glyph_l(double w, double h, double t, const std::vector<int>& n, double r) {
  const P2 p[6] = {{0, 0}, {w, 0}, {w, t}, {t, t}, {t, h}, {0, h}};
  std::vector<Corner> c;
  for (int k = 0; k < 6; ++k) c.push_back({p[k], n[k], r});
  return {rounded(c)};
}

std::vector<Loop> glyph_i(double w, double h, int n, double r) {
  return {rounded({{{0, 0}, n, r}, {{w, 0}, n, r}, {{w, h}, n, r}, {{0, h}, n, r}})};
}

std::vector<Loop> glyph_n(double w, double h, double t, const std::vector<int>& n, double r) {
  // The diagonal runs from the top of the left stem to the foot of the right
  // one; d is its vertical thickness.
  const double d = t * 1.5;
  const P2 p[10] = {{0, 0}, {t, 0}, {t, h - d}, {w - t, 0}, {w, 0}, {w, h}, {w - t, h}, {w - t, d}, {t, h}, {0, h}};
  std::vector<Corner> c;
  for (int k = 0; k < 10; ++k) c.push_back({p[k], n[k], r});
  return {rounded(c)};
}

std::vector<Loop> glyph_6(double w, double h, double t, int arc_points, int hole) {
  // A bowl of radius R at the bottom and a spine: the left half of a tall
  // ellipse around the bowl's centre that curls over to the upper right.
  const double R = w / 2;
  const P2 c{R, R};
  const double sx = R, sy = h - R, ix = R - t, iy = h - R - t * 0.9;
  // Where the bowl's outline meets the spine's inner side (upper left).
  double lo = PI / 2, hi = PI;
  for (int k = 0; k < 60; ++k) {
    const double a = (lo + hi) / 2;
    const double e = std::pow(R * std::cos(a) / ix, 2) + std::pow(R * std::sin(a) / iy, 2);
    (e > 1 ? hi : lo) = a;
  }
  const double a = lo, b = std::atan2(R * std::sin(a) / iy, R * std::cos(a) / ix);
  const int k1 = arc_points * 7 / 22, k3 = arc_points * 6 / 22, k2 = arc_points - k1 - k3;
  const double tip_out = 62 * PI / 180, tip_in = 70 * PI / 180;
  Loop l = arc(c, sx, sy, tip_out, PI, k1);
  Loop bowl = arc(c, R, R, PI, 2 * PI + a, k2 + 1);
  l.insert(l.end(), bowl.begin() + 1, bowl.end());
  Loop spine = arc(c, ix, iy, b, tip_in, k3 + 1);
  l.insert(l.end(), spine.begin() + 1, spine.end());
  return {l, arc(c, R - t, R - t, 0.3, 0.3 + 2 * PI * (hole - 1) / hole, hole)};
}

std::vector<Loop> glyph_9(double w, double h, double t, int arc_points, int hole) {
  std::vector<Loop> g = glyph_6(w, h, t, arc_points, hole);
  for (Loop& l : g)
    for (P2& p : l) p = {w - p.x, h - p.y};
  return g;
}

}  // namespace meshgen
