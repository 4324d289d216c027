// The show's letters as strokes: every glyph is a set of line segments in
// font units (x 0..10, y 0..14, y downward). The same description gives the
// 24 x 22 caption font and the large logo lettering.
#pragma once
#include <string>
#include <vector>

struct Seg {
  double x0, y0, x1, y1;
};

// The characters of the glyph table, in table order.
extern const char kGlyphOrder[46];

// Strokes of one character; empty for the space and unknown characters.
const std::vector<Seg>& glyph_strokes(char c);

// Distance from (x, y) to the nearest stroke centre line, and the unit
// direction from that nearest point toward (x, y) (0, 0 on the line).
double stroke_distance(const std::vector<Seg>& segs, double x, double y, double* dirx = nullptr,
                       double* diry = nullptr);

// Lays a text out as strokes: each character advances by `advance` font
// units; the result is scaled by sx, sy and moved to (ox, oy).
std::vector<Seg> layout_text(const std::string& text, double advance, double sx, double sy,
                             double ox, double oy);

// Width in font units of a text laid out with the given advance.
double text_units(const std::string& text, double advance);
