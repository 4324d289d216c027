// Large lettering from the stroke font, drawn into a colour canvas: flat
// anti-aliased text and round "tube" letters lit like polished metal.
#pragma once
#include <string>
#include <vector>
#include "canvas.h"
#include "glyphs.h"

struct Lettering {
  std::vector<std::vector<Seg>> groups;  // one per character
  std::vector<std::array<double, 4>> boxes;
  double reach = 0;  // distance beyond the strokes that still matters
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;  // bounds of all boxes

  // Distance to the nearest stroke (capped at reach + 1) and its direction.
  double dist(double x, double y, double* dx = nullptr, double* dy = nullptr) const;
};

// Text of cap height `height` pixels, centred on cx when centred is set,
// otherwise starting at cx; top of the capitals at y.
Lettering make_lettering(const std::string& text, double cx, double y, double height, double stretch,
                         double spacing, bool centred, double reach);

// Flat text: colour where the distance is below radius, anti-aliased.
void draw_flat(Canvas& cv, const Lettering& L, double radius, Col colour);
// Soft shadow or glow: colour fading from radius to radius + spread.
void draw_glow(Canvas& cv, const Lettering& L, double radius, double spread, Col colour, double strength,
               double ox = 0, double oy = 0);
// Round metal tubes of the given radius: sky above, ground below, a hot
// highlight toward the upper left.
void draw_chrome(Canvas& cv, const Lettering& L, double radius, Col sky, Col horizon, Col ground,
                 Col highlight);
