/*
 * Turns characters into line segments and measures how far a point lies from them. Strokes in font
 * units sit in a table, layout_text copies them, scaled and moved, into one flat list, and
 * stroke_distance scans such a list. Thickness is not stored: a caller gets it by comparing the
 * distance with a pen radius. Curves are cut into short chords when the table is built, so the
 * later steps deal only with straight segments.
 */
#include "glyphs.h"
#include <algorithm>
#include <cmath>
#include <map>

// 45 characters and the closing zero. The index picks the cell in make_font24, 25 to a row, so 'Z'
// at index 25 starts the second row.
const char kGlyphOrder[46] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:-()!?'/ ";

namespace {
constexpr double kPi = 3.14159265358979323846;

// Each call appends segments on its own and no pen position is kept, so strokes join only where a
// definition repeats the same coordinates.
struct Builder {
  std::vector<Seg> s;
  Builder& line(std::initializer_list<double> xy) {
    std::vector<double> v(xy);
    // Each point pair is joined to the one before: {0, 14, 5, 0, 10, 14} gives (0, 14)-(5, 0) and
    // (5, 0)-(10, 14).
    for (size_t i = 2; i + 1 < v.size(); i += 2) s.push_back({v[i - 2], v[i - 1], v[i], v[i + 1]});
    return *this;
  }
  // Elliptic arc from angle a0 to a1 in degrees (0 = right, 90 = down).
  Builder& arc(double cx, double cy, double rx, double ry, double a0, double a1) {
    // One chord per 10 degrees, at least 4: -90 to 90 gives 18. The absolute value lets a1 lie
    // below a0, which runs the arc counterclockwise on screen.
    int n = std::max(4, int(std::fabs(a1 - a0) / 10.0));
    double px = cx + rx * std::cos(a0 * kPi / 180), py = cy + ry * std::sin(a0 * kPi / 180);
    for (int i = 1; i <= n; ++i) {
      double a = (a0 + (a1 - a0) * i / n) * kPi / 180;
      double x = cx + rx * std::cos(a), y = cy + ry * std::sin(a);
      s.push_back({px, py, x, y});
      px = x;
      py = y;
    }
    return *this;
  }
  Builder& dot(double x, double y) {
    // Only 0.6 units long; the round pen gives the dot its visible size.
    s.push_back({x, y - 0.3, x, y + 0.3});
    return *this;
  }
};

std::map<char, std::vector<Seg>> build() {
  std::map<char, std::vector<Seg>> g;
  auto def = [&](char c, Builder b) { g[c] = b.s; };
  def('A', Builder().line({0, 14, 5, 0, 10, 14}).line({1.9, 9, 8.1, 9}));
  def('B', Builder().line({0, 14, 0, 0, 5.6, 0}).arc(5.6, 3.5, 3.6, 3.5, -90, 90).line({0, 7, 6.2, 7})
               .arc(6.2, 10.5, 3.8, 3.5, -90, 90).line({6.2, 14, 0, 14}));
  // Runs backwards over the top and the left side, leaving 84 degrees open at the right.
  def('C', Builder().arc(5.4, 7, 5.1, 7, -42, -318));
  def('D', Builder().line({0, 0, 0, 14}).line({0, 0, 3.5, 0}).arc(3.5, 7, 6.5, 7, -90, 90).line({3.5, 14, 0, 14}));
  def('E', Builder().line({9.5, 0, 0, 0, 0, 14, 9.5, 14}).line({0, 7, 7, 7}));
  def('F', Builder().line({9.5, 0, 0, 0, 0, 14}).line({0, 7, 7, 7}));
  def('G', Builder().arc(5.4, 7, 5.1, 7, -40, -360).line({10.5, 7, 6, 7}).line({10.5, 7, 10.5, 13}));
  def('H', Builder().line({0, 0, 0, 14}).line({10, 0, 10, 14}).line({0, 7, 10, 7}));
  def('I', Builder().line({5, 0, 5, 14}).line({2, 0, 8, 0}).line({2, 14, 8, 14}));
  def('J', Builder().line({9, 0, 9, 9.8}).arc(5, 9.8, 4, 4.2, 0, 180).line({1, 9.8, 1, 9}));
  def('K', Builder().line({0, 0, 0, 14}).line({9.8, 0, 0, 9.2}).line({3.4, 6, 10, 14}));
  def('L', Builder().line({0, 0, 0, 14, 9.5, 14}));
  def('M', Builder().line({0, 14, 0, 0, 5, 9, 10, 0, 10, 14}));
  def('N', Builder().line({0, 14, 0, 0, 10, 14, 10, 0}));
  def('O', Builder().arc(5, 7, 5.2, 7, 0, 360));
  def('P', Builder().line({0, 14, 0, 0, 6, 0}).arc(6, 3.8, 4, 3.8, -90, 90).line({6, 7.6, 0, 7.6}));
  def('Q', Builder().arc(5, 7, 5.2, 7, 0, 360).line({6.2, 9.8, 10.6, 14.4}));
  def('R', Builder().line({0, 14, 0, 0, 6, 0}).arc(6, 3.8, 4, 3.8, -90, 90).line({6, 7.6, 0, 7.6})
               .line({5, 7.6, 10, 14}));
  def('S', Builder().arc(5, 3.6, 4.6, 3.6, -25, -270).arc(5, 10.6, 4.9, 3.4, -90, 155));
  def('T', Builder().line({0, 0, 10, 0}).line({5, 0, 5, 14}));
  def('U', Builder().line({0, 0, 0, 9}).arc(5, 9, 5, 5, 180, 0).line({10, 9, 10, 0}));
  def('V', Builder().line({0, 0, 5, 14, 10, 0}));
  def('W', Builder().line({0, 0, 2.6, 14, 5, 3.5, 7.4, 14, 10, 0}));
  def('X', Builder().line({0, 0, 10, 14}).line({10, 0, 0, 14}));
  def('Y', Builder().line({0, 0, 5, 7, 10, 0}).line({5, 7, 5, 14}));
  def('Z', Builder().line({0.5, 0, 10, 0, 0, 14, 10, 14}));
  def('0', Builder().arc(5, 7, 4.4, 7, 0, 360).line({7.6, 2.4, 2.4, 11.6}));
  def('1', Builder().line({1.8, 3, 5.6, 0, 5.6, 14}).line({2, 14, 9, 14}));
  // The line starts where the arc ends: 5 + 4.5 cos 28 = 8.97 and 4.3 + 4.3 sin 28 = 6.32.
  // Changing the arc means recomputing that point.
  def('2', Builder().arc(5, 4.3, 4.5, 4.3, -165, 28).line({8.97, 6.32, 0, 14, 10, 14}));
  def('3', Builder().arc(5, 3.6, 4.4, 3.6, -160, 90).line({3.2, 7.2, 5, 7.2})
               .arc(5, 10.5, 4.8, 3.5, -90, 160));
  def('4', Builder().line({7.2, 14, 7.2, 0, 0, 10, 10, 10}));
  def('5', Builder().line({9.5, 0, 1.2, 0, 0.6, 6.4}).line({0.6, 6.4, 1.17, 6.6})
               .arc(5, 9.5, 5, 4.5, -140, 150));
  def('6', Builder().arc(5, 9.6, 4.8, 4.4, 0, 360).arc(9.6, 9.6, 9.2, 9.4, -97, -180));
  def('7', Builder().line({0, 0, 10, 0, 3.6, 14}));
  def('8', Builder().arc(5, 3.5, 4.1, 3.5, 0, 360).arc(5, 10.3, 4.8, 3.7, 0, 360));
  def('9', Builder().arc(5, 4.4, 4.8, 4.4, 0, 360).arc(0.4, 4.4, 9.2, 9.4, 0, 83));
  def(':', Builder().dot(5, 4).dot(5, 11.2));
  def('-', Builder().line({2, 7.5, 8, 7.5}));
  def('(', Builder().arc(8.4, 7, 5.2, 8.1, -120, -240));
  def(')', Builder().arc(1.6, 7, 5.2, 8.1, -60, 60));
  def('!', Builder().line({5, 0, 5, 9.4}).dot(5, 13.2));
  def('?', Builder().arc(5, 4, 4.6, 4, -165, 60).line({7.3, 7.46, 5, 8.6, 5, 9.8}).dot(5, 13.2));
  def('\'', Builder().line({5.4, 0, 4.6, 4.2}));
  def('/', Builder().line({9, 0, 1, 14}));
  return g;
}
}  // namespace

const std::vector<Seg>& glyph_strokes(char c) {
  // Built once on the first call, even if several of main's drawing threads arrive together;
  // afterwards it is only read, so the returned references stay valid.
  static const std::map<char, std::vector<Seg>> table = build();
  static const std::vector<Seg> none;
  auto it = table.find(c);
  return it == table.end() ? none : it->second;
}

double stroke_distance(const std::vector<Seg>& segs, double x, double y, double* dirx, double* diry) {
  // Holds the squared distance, so one root at the end is enough. An empty list returns 1e9, which
  // counts as far away.
  double best = 1e18, bx = 0, by = 0;
  for (const Seg& s : segs) {
    double vx = s.x1 - s.x0, vy = s.y1 - s.y0;
    double len2 = vx * vx + vy * vy;
    // Projects the point onto the segment; one of zero length is treated as its start point,
    // avoiding a division by zero.
    double t = len2 > 0 ? ((x - s.x0) * vx + (y - s.y0) * vy) / len2 : 0.0;
    // Clamping gives the strokes round ends: for (0, 0)-(10, 0) and the point (13, 4), t drops
    // from 1.3 to 1 and the distance is 5.
    t = std::clamp(t, 0.0, 1.0);
    double px = s.x0 + t * vx, py = s.y0 + t * vy;
    double d2 = (x - px) * (x - px) + (y - py) * (y - py);
    if (d2 < best) {
      best = d2;
      bx = px;
      by = py;
    }
  }
  double d = std::sqrt(best);
  // The direction is written only when both pointers are given; one alone is left untouched.
  if (dirx && diry) {
    *dirx = d > 1e-9 ? (x - bx) / d : 0.0;
    *diry = d > 1e-9 ? (y - by) / d : 0.0;
  }
  return d;
}

std::vector<Seg> layout_text(const std::string& text, double advance, double sx, double sy,
                             double ox, double oy) {
  std::vector<Seg> out;
  for (size_t k = 0; k < text.size(); ++k) {
    // The advance is added before scaling, so it stretches with sx: advance 14 and sx 2 put the
    // second character 28 to the right.
    double bx = double(k) * advance;
    for (const Seg& s : glyph_strokes(text[k]))
      out.push_back({ox + (bx + s.x0) * sx, oy + s.y0 * sy, ox + (bx + s.x1) * sx, oy + s.y1 * sy});
  }
  return out;
}

double text_units(const std::string& text, double advance) {
  // The last glyph counts its full 10 units without spacing: three characters at advance 14 take
  // 38. The empty case is split off because size() - 1 would wrap around.
  return text.empty() ? 0.0 : double(text.size() - 1) * advance + 10.0;
}
