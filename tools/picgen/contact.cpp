// contactsheet: one PNG showing every picture of the data set in its own
// palette and every mesh flat-shaded at the scale its part shows it, for
// review.   contactsheet DATADIR   (writes DATADIR/contact.png)
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "gfx/gfxengin.h"
#include "gfx/pcx.h"
#include "glyphs.h"
#include "picture.h"
#include "platform/output/png.h"

namespace {
// Reads a picture with the show's own PCX reader: decoded into page 0 at
// (0, 0), its size taken from the header.
bool read_pcx(const std::string& path, Picture& out) {
  std::ifstream in(path, std::ios::binary);
  uint8_t h[12];
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
  // Bytes 8 to 11 hold XMax and YMax, low byte first, both counted from 0. Bytes 3F 01 give 319,
  // so the picture is 320 wide.
  int w = (h[8] | h[9] << 8) + 1, ht = (h[10] | h[11] << 8) + 1;
  const pagerec& page = GFX_pagedata[0];
  // The decoder writes into page 0, so a picture larger than the page is refused before anything
  // is drawn, and out keeps its old contents.
  if (w <= 0 || ht <= 0 || w > page.xsize || ht > page.ysize) return false;
  GFX_setdrawpage(0, 0, 0);
  // The page is shared by all calls; wiping it keeps pixels of the previous picture from showing
  // where the new one leaves gaps.
  GFX_wipepage(0);
  out = Picture(w, ht);
  GFX_loadpcx(path.c_str(), out.pal.data());
  // Rows on the page lie page.xsize apart, not w, so the picture is copied out pixel by pixel into
  // its own tight size.
  for (int y = 0; y < ht; ++y)
    for (int x = 0; x < w; ++x) out.at(x, y) = page.adr[size_t(y) * page.xsize + x];
  return true;
}

// The output image: three bytes per pixel, row by row from the top, starting as dark grey. Drawing
// goes through put, which drops points outside, so callers need no clipping of their own.
struct Sheet {
  int w, h;
  std::vector<uint8_t> rgb;
  Sheet(int width, int height) : w(width), h(height), rgb(size_t(width) * height * 3, 24) {}
  void put(int x, int y, int r, int g, int b) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
    p[0] = uint8_t(r);
    p[1] = uint8_t(g);
    p[2] = uint8_t(b);
  }
  void label(const std::string& text, int x, int y) {
    // The text becomes line segments, and a pixel is painted when its centre lies less than 1 from
    // the nearest one. The box searched allows 11 pixels per character plus a margin; wider text
    // would be cut off.
    std::vector<Seg> s = layout_text(text, 12, 0.9, 0.9, x, y);
    for (int py = y - 2; py < y + 16; ++py)
      for (int px = x - 2; px < x + int(text.size()) * 11 + 12; ++px)
        if (stroke_distance(s, px + 0.5, py + 0.5) < 1.0) put(px, py, 240, 230, 200);
  }
};

constexpr int kCellW = 330, kCellH = 270, kCols = 4;

// Draws a picture scaled to fit a cell (never enlarged beyond 2x).
void place(Sheet& sh, const Picture& pic, int x0, int y0, int maxw, int maxh) {
  // The smallest ratio wins, which keeps the proportions. A 640 x 480 picture in 320 x 264 gives
  // 0.5 and 0.55, so it is drawn at 0.5 as 320 x 240.
  double s = std::min({double(maxw) / pic.w, double(maxh) / pic.h, 2.0});
  int w = int(pic.w * s), h = int(pic.h * s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Takes the nearest source pixel; the min guards against x / s rounding up to the picture's
      // width or height.
      int v = pic.at(std::min(pic.w - 1, int(x / s)), std::min(pic.h - 1, int(y / s)));
      // Palette components run from 0 to 63 and are stretched to 0 to 255: 63 becomes 255, 32
      // becomes 129.
      sh.put(x0 + x, y0 + y, pic.pal[size_t(3 * v)] * 255 / 63, pic.pal[size_t(3 * v + 1)] * 255 / 63,
             pic.pal[size_t(3 * v + 2)] * 255 / 63);
    }
}

// The setup screen as the viewer sees it: the default value labels drawn
// with the font's glyphs, entry 255 from the font's palette.
void with_labels(Picture& setup, const Picture& font) {
  const std::string order = kGlyphOrder;
  struct Label {
    const char* text;
    int x, y;
  } labels[4] = {{"GRAVIS ULTRASOUND", 120, 85}, {"220", 140, 145}, {"5", 80, 205}, {"1", 80, 270}};
  for (const Label& l : labels)
    for (size_t k = 0; l.text[k]; ++k) {
      size_t i = order.find(l.text[k]);
      if (i == std::string::npos) continue;
      // Glyphs sit in the font picture 25 pixels apart, 25 to a row. Index 30 is the sixth glyph
      // of the second row, at (125, 25).
      int gx = i < 25 ? 25 * int(i) : 25 * int(i - 25), gy = i < 25 ? 0 : 25;
      for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 24; ++x) {
          uint8_t v = font.at(gx + x, gy + y);
          // Letters advance by 22 but 24 columns are copied, so neighbours overlap by two;
          // skipping zeros keeps a glyph from erasing the one before it.
          if (v) setup.at(l.x + 22 * int(k) + x, l.y + y) = v;
        }
    }
  for (int k = 0; k < 3; ++k) setup.pal[3 * 255 + k] = font.pal[3 * 255 + k];
}

// What draw_mesh needs besides the file, which holds bare numbers without counts. The objects must
// be listed in file order with exact counts, or vertices would be read as faces.
struct MeshInfo {
  const char* name;
  double scale;
  std::vector<std::pair<int, int>> objects;  // vertices, faces
};

// Flat-shaded, with the show's projection (eye at z = 100, focal length
// 100). Faces whose corners run counter-clockwise on the screen are the
// ones the show draws; the others are shown dark red through the depth
// buffer, so a wrongly wound face stands out.
bool draw_mesh(Sheet& sh, const MeshInfo& m, const std::string& path, int x0, int y0) {
  std::ifstream in(path);
  if (!in) return false;
  std::vector<std::array<double, 3>> v;
  std::vector<std::array<int, 3>> f;
  for (auto [nv, nf] : m.objects) {
    // Face indices start at 0 within their object, while v joins all objects. In zorbel.1 the
    // second object has base 30, so its vertex 0 becomes 30.
    int base = int(v.size());
    for (int i = 0; i < nv; ++i) {
      std::array<double, 3> p;
      if (!(in >> p[0] >> p[1] >> p[2])) return false;
      v.push_back({p[0] * m.scale, p[1] * m.scale, p[2] * m.scale});
    }
    for (int i = 0; i < nf; ++i) {
      std::array<int, 3> t;
      if (!(in >> t[0] >> t[1] >> t[2])) return false;
      for (int& k : t) {
        k += base;
        if (k < 0 || k >= base + nv) return false;
      }
      f.push_back(t);
    }
  }
  // A slight turn about x and y shows the depth.
  const double ax = 0.35, ay = 0.5;
  std::vector<std::array<double, 3>> t(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    double x = v[i][0], y = v[i][1], z = v[i][2];
    double x1 = x * std::cos(ay) + z * std::sin(ay), z1 = -x * std::sin(ay) + z * std::cos(ay);
    double y2 = y * std::cos(ax) - z1 * std::sin(ax), z2 = y * std::sin(ax) + z1 * std::cos(ax);
    // Perspective factor: a point at z2 = 50 is drawn twice as large as one at 0. The max keeps
    // points at or behind the eye from dividing by zero or flipping over.
    double k = 100.0 / std::max(1.0, 100.0 - z2);
    t[i] = {kCellW / 2 + x1 * k, kCellH / 2 - 10 + y2 * k, z2};  // y points down the screen
  }
  // One depth per cell pixel. Larger z is nearer the eye, so the buffer starts far below any real
  // depth and a pixel is replaced by a larger z.
  std::vector<double> zb(size_t(kCellW) * kCellH, -1e9);
  for (auto [a, b, c] : f) {
    const auto &A = t[size_t(a)], &B = t[size_t(b)], &C = t[size_t(c)];
    // Twice the signed area on the screen. Because y points down, (0, 0), (10, 0), (10, -10) runs
    // counter-clockwise and gives -100, a front face.
    double cross = (B[0] - A[0]) * (C[1] - A[1]) - (B[1] - A[1]) * (C[0] - A[0]);
    bool front = cross < 0;
    // Shade from the model-space normal of the turned vertices.
    const auto &P = v[size_t(a)], &Q = v[size_t(b)], &R = v[size_t(c)];
    // The edges come from v, before the turn, so the light is fixed to the object rather than to
    // the viewer.
    double ux = Q[0] - P[0], uy = Q[1] - P[1], uz = Q[2] - P[2];
    double wx = R[0] - P[0], wy = R[1] - P[1], wz = R[2] - P[2];
    double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
    // The small addend keeps a face without area from dividing by zero.
    double nl = std::sqrt(nx * nx + ny * ny + nz * nz) + 1e-12;
    // The absolute value lights both windings alike; shade runs from 0.35 to about 1, so the
    // colours below stay within a byte.
    double shade = 0.35 + 0.65 * std::fabs((-0.4 * nx - 0.5 * ny + 0.77 * nz) / nl);
    int minx = int(std::floor(std::min({A[0], B[0], C[0]}))), maxx = int(std::ceil(std::max({A[0], B[0], C[0]})));
    int miny = int(std::floor(std::min({A[1], B[1], C[1]}))), maxy = int(std::ceil(std::max({A[1], B[1], C[1]})));
    // A face seen edge-on covers no pixels, and the weights below divide by cross.
    if (std::fabs(cross) < 1e-9) continue;
    for (int y = std::max(0, miny); y <= std::min(kCellH - 1, maxy); ++y)
      for (int x = std::max(0, minx); x <= std::min(kCellW - 1, maxx); ++x) {
        double px = x + 0.5, py = y + 0.5;
        // Weights of the corners A, B and C at the pixel centre. Dividing by the signed cross
        // makes them positive inside for either winding, so one test serves front and back faces.
        double w0 = ((B[0] - px) * (C[1] - py) - (B[1] - py) * (C[0] - px)) / cross;
        double w1 = ((C[0] - px) * (A[1] - py) - (C[1] - py) * (A[0] - px)) / cross;
        double w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        double z = w0 * A[2] + w1 * B[2] + w2 * C[2];
        double& d = zb[size_t(y) * kCellW + x];
        if (z <= d) continue;
        d = z;
        if (front)
          sh.put(x0 + x, y0 + y, int(90 * shade), int(170 * shade), int(250 * shade));
        else
          sh.put(x0 + x, y0 + y, int(120 * shade), 10, 10);
      }
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: contactsheet DATADIR\n");
    return 2;
  }
  std::string dir = argv[1];
  // Must come before the first read_pcx, which decodes into this page and measures pictures
  // against it.
  GFX_init(640, 1020, 0, 0);
  const char* pics[] = {"setup.pcx", "screen1.pcx", "screen2.pcx", "screen3.pcx", "screen4.pcx",
                        "screen5.pcx", "title.pcx", "test.pcx", "test1.pcx", "tex.pcx",
                        "tex1.pcx", "tex2.pcx", "tex3.pcx", "bump.pcx"};
  const MeshInfo meshes[] = {
      {"zorbel.1", 55, {{30, 56}, {26, 48}, {8, 12}, {78, 160}, {16, 24}, {70, 140}, {88, 172}}},
      {"zorbel.2", 40, {{66, 132}, {24, 44}, {82, 164}, {24, 44}, {72, 144}, {16, 28}, {72, 144}, {68, 132}, {40, 76}}},
      {"zorbel.3", 100, {{24, 44}, {52, 104}}},
      {"zorbel.4", 29, {{116, 184}, {284, 504}}},
      {"zorbel.5", 60, {{160, 228}}},
      {"zorbel.6", 20, {{935, 1762}, {228, 348}}},
      {"zorbel.7", 20, {{220, 440}}},
      {"zorbel.8", 19, {{410, 718}, {78, 88}}},
      {"zorbel.9", 35, {{156, 296}}},
  };
  const int npics = int(sizeof pics / sizeof pics[0]);
  // Rounds up to full rows: 14 pictures take 4 rows of four, 9 meshes take 3.
  const int prow = (npics + kCols - 1) / kCols, mrow = (9 + kCols - 1) / kCols;
  const int fonth = 130 + 150;
  Sheet sh(kCols * kCellW, fonth + (prow + mrow) * (kCellH + 24));

  // Stays 1 x 1 when the font cannot be read; the setup picture is then shown without its labels.
  Picture font(1, 1);
  if (read_pcx(dir + "/font24.dat", font)) {
    // The font on a mid grey, twice its size, so outline and face show.
    for (int y = 0; y < font.h * 2; ++y)
      for (int x = 0; x < font.w * 2; ++x) {
        int v = font.at(x / 2, y / 2);
        if (v == 0) {
          sh.put(10 + x, 24 + y, 70, 80, 110);
          continue;
        }
        sh.put(10 + x, 24 + y, font.pal[size_t(3 * v)] * 255 / 63, font.pal[size_t(3 * v + 1)] * 255 / 63,
               font.pal[size_t(3 * v + 2)] * 255 / 63);
      }
    sh.label("FONT24 DAT", 10, 4);
  }
  Picture bg(1, 1);
  if (read_pcx(dir + "/screen3.pcx", bg)) {
    // The shared background as the parts recolour it: entries 1..31 get
    // each part's ramp (Intro scene 3 keeps the picture's own).
    sh.label("SCREEN3 IN THE COLOURS OF THE PARTS", 10, 132);
    // Gives component k of entry i. With i up to 31 the results stay below 64: metal's last entry
    // is 15, 0, 38.
    auto ramp = [](int part, int i, int k) {
      switch (part) {
        case 1: return k == 0 ? 0 : k == 1 ? i / 2 : i;                        // Phong shading
        case 2: return k == 0 ? i / 2 : k == 1 ? 0 : int(i * 1.25);            // metal
        case 3: return i;                                                      // morph
        case 4: return k == 0 ? 0 : k == 1 ? 3 * i / 2 : 2 * i / 3;            // bump
        case 5: return k == 0 ? int(1.5 * i) : 0;                              // Phong mapping
        default: return k == 1 ? 0 : i;                                        // living virus
      }
    };
    for (int part = 0; part < 7; ++part) {
      Picture v = bg;
      if (part > 0)
        for (int i = 1; i < 32; ++i)
          for (int k = 0; k < 3; ++k) v.pal[size_t(3 * i + k)] = uint8_t(ramp(part, i, k));
      place(sh, v, 10 + part * 186, 152, 180, 135);
    }
  }
  for (int i = 0; i < npics; ++i) {
    int x0 = (i % kCols) * kCellW + 5, y0 = fonth + (i / kCols) * (kCellH + 24);
    std::string name = pics[i];
    Picture pic(1, 1);
    std::string shown = name;
    for (char& c : shown) c = c == '.' ? ' ' : char(std::toupper(c));
    sh.label(shown, x0, y0 + 2);
    // The name is already drawn, so an unreadable picture shows as a labelled empty cell.
    if (!read_pcx(dir + "/" + name, pic)) continue;
    if (name == "setup.pcx" && font.w > 1) with_labels(pic, font);
    place(sh, pic, x0, y0 + 22, kCellW - 10, kCellH - 6);
  }
  for (int i = 0; i < 9; ++i) {
    int x0 = (i % kCols) * kCellW, y0 = fonth + (prow + i / kCols) * (kCellH + 24);
    std::string shown = meshes[i].name;
    for (char& c : shown) c = c == '.' ? ' ' : char(std::toupper(c));
    sh.label(shown, x0 + 5, y0 + 2);
    // The result is not needed: draw_mesh paints after the whole file has been read, so a missing
    // or short one leaves its cell empty.
    draw_mesh(sh, meshes[i], dir + "/" + meshes[i].name, x0, y0 + 22);
  }
  std::string out = dir + "/contact.png";
  if (!write_png_rgb(out, sh.w, sh.h, sh.rgb.data())) {
    std::fprintf(stderr, "contactsheet: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
