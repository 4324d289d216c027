/*
 * Places a text as one stroke group per character and paints it from the distance between pixels
 * and strokes. make_lettering fills groups, boxes and bounds; the draw functions walk the pixels
 * around those bounds and turn the result of dist into coverage, a fading glow or a lit tube. The
 * reach is fixed when the text is made, so it must cover the largest radius plus spread drawn
 * later: the logo's 16 covers its glow of 3.5 + 12.
 */
#include "lettering.h"
#include <algorithm>
#include <cmath>

double Lettering::dist(double x, double y, double* dx, double* dy) const {
  double best = reach + 1;
  if (dx) *dx = 0;
  if (dy) *dy = 0;
  for (size_t i = 0; i < groups.size(); ++i) {
    const auto& b = boxes[i];
    // Skips characters whose box is farther away than reach. If all are skipped the result is
    // reach + 1, which a glow with a wider spread would show as a faint flat tint.
    if (x < b[0] - reach || x > b[2] + reach || y < b[1] - reach || y > b[3] + reach) continue;
    double ex, ey;
    double d = stroke_distance(groups[i], x, y, &ex, &ey);
    if (d < best) {
      best = d;
      if (dx) *dx = ex;
      if (dy) *dy = ey;
    }
  }
  return best;
}

Lettering make_lettering(const std::string& text, double cx, double y, double height, double stretch,
                         double spacing, bool centred, double reach) {
  Lettering L;
  L.reach = reach;
  double sy = height / 14.0, sx = sy * stretch;
  double advance = 10.0 + spacing;
  double width = text_units(text, advance) * sx;
  // For "QUILLON" at height 32, stretch 1.05 and spacing 5, the width is (6 * 15 + 10) * 2.4 =
  // 240, so centring on 320 starts it at 200.
  double ox = centred ? cx - width / 2 : cx;
  for (size_t k = 0; k < text.size(); ++k) {
    std::vector<Seg> g = layout_text(std::string(1, text[k]), advance, sx, sy, ox + double(k) * advance * sx, y);
    // A space adds neither group nor box, keeping the two lists in step, but k still moves the
    // next character on.
    if (g.empty()) continue;
    std::array<double, 4> b{1e9, 1e9, -1e9, -1e9};
    for (const Seg& s : g) {
      b[0] = std::min({b[0], s.x0, s.x1});
      b[1] = std::min({b[1], s.y0, s.y1});
      b[2] = std::max({b[2], s.x0, s.x1});
      b[3] = std::max({b[3], s.y0, s.y1});
    }
    L.x0 = std::min(L.x0, b[0]);
    L.y0 = std::min(L.y0, b[1]);
    L.x1 = std::max(L.x1, b[2]);
    L.y1 = std::max(L.y1, b[3]);
    L.groups.push_back(std::move(g));
    L.boxes.push_back(b);
  }
  return L;
}

namespace {
template <class F>
void over_bounds(Canvas& cv, const Lettering& L, double margin, F f) {
  // Clipped to the canvas. A text without strokes keeps its inverted start bounds, and the loops
  // then run zero times.
  int xa = std::max(0, int(L.x0 - margin)), xb = std::min(cv.w - 1, int(L.x1 + margin) + 1);
  int ya = std::max(0, int(L.y0 - margin)), yb = std::min(cv.h - 1, int(L.y1 + margin) + 1);
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) f(x, y);
}
}  // namespace

void draw_flat(Canvas& cv, const Lettering& L, double radius, Col colour) {
  over_bounds(cv, L, radius + 2, [&](int x, int y) {
    double d = L.dist(x + 0.5, y + 0.5);
    // The edge fades over one pixel: half cover at d = radius, full at half a pixel inside.
    cv.blend(x, y, colour, std::clamp(radius - d + 0.5, 0.0, 1.0));
  });
}

void draw_glow(Canvas& cv, const Lettering& L, double radius, double spread, Col colour, double strength,
               double ox, double oy) {
  over_bounds(cv, L, radius + spread + std::max(std::fabs(ox), std::fabs(oy)) + 2, [&](int x, int y) {
    // Sampling at the point moved back by (ox, oy) shifts the glow forward by that amount.
    double d = L.dist(x + 0.5 - ox, y + 0.5 - oy);
    double a = 1.0 - std::clamp((d - radius) / spread, 0.0, 1.0);
    cv.blend(x, y, colour, a * a * strength);
  });
}

void draw_chrome(Canvas& cv, const Lettering& L, double radius, Col sky, Col horizon, Col ground,
                 Col highlight) {
  over_bounds(cv, L, radius + 2, [&](int x, int y) {
    // Four samples per pixel keep the tube edges smooth.
    Col acc{0, 0, 0};
    double cover = 0;
    for (int s = 0; s < 4; ++s) {
      double px = x + 0.25 + 0.5 * (s & 1), py = y + 0.25 + 0.5 * (s >> 1);
      double dx, dy;
      double d = L.dist(px, py, &dx, &dy);
      if (d >= radius) continue;
      double r = d / radius;
      // Treats the stroke as a round tube: at 0.6 of the radius the normal leans out by 0.6 and
      // faces the viewer by 0.8.
      double nz = std::sqrt(std::max(0.0, 1 - r * r));
      double nx = dx * r, ny = dy * r;
      // Reflected view ray (view along -z): its height picks sky or
      // ground, with the horizon tilted so upright strokes catch it too.
      double ry = 2 * nz * (0.85 * ny + 0.5 * nx);
      Col env = ry < 0 ? lerp(horizon, sky, std::pow(-ry, 0.6)) : lerp(horizon, ground, std::pow(ry, 0.5));
      double lx = -0.5, ly = -0.6, lz = 0.62;
      double shine = std::pow(std::max(0.0, nx * lx + ny * ly + nz * lz), 24.0);
      double diff = 0.55 + 0.45 * std::max(0.0, nx * lx + ny * ly + nz * lz);
      acc = acc + env * diff + highlight * shine;
      cover += 1;
    }
    // Colour is averaged over the samples that hit and cover goes into the alpha, so edge pixels
    // do not darken.
    if (cover > 0) cv.blend(x, y, acc * (1.0 / cover), cover / 4.0);
  });
}
