// Glyph outlines of the Intro's logos: lists of loops (outline first, then
// holes) in the box x 0..w, y 0..h with y up.
#pragma once
#include <vector>

#include "tools/meshgen/geom.h"

namespace meshgen {

// Ring of outer + inner points.
std::vector<Loop> glyph_o(double w, double h, double t, int outer, int inner);
// Ring with a tail to the lower right: outer_arc + 2 outline points and
// inner hole points; split > 0 lets the tail cross the counter as a slash,
// giving two holes of split and inner - split points.
std::vector<Loop> glyph_q(double w, double h, double t, int outer_arc, int inner, int split);
// 4 + outer_arc + inner_arc points.
std::vector<Loop> glyph_u(double w, double h, double t, int outer_arc, int inner_arc);
// Six corners with n[k] points each (1 sharp, more rounded).
std::vector<Loop> glyph_l(double w, double h, double t, const std::vector<int>& n, double r);
std::vector<Loop> glyph_i(double w, double h, int n, double r);
// Ten corners with n[k] points each.
std::vector<Loop> glyph_n(double w, double h, double t, const std::vector<int>& n, double r);
// Outline of arc_points, hole of hole points; the 9 is the 6 turned over.
std::vector<Loop> glyph_6(double w, double h, double t, int arc_points, int hole);
std::vector<Loop> glyph_9(double w, double h, double t, int arc_points, int hole);

}  // namespace meshgen
