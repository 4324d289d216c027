// meshview DATADIR OUT.png: a review sheet of the show's meshes, read with
// the engine's mesh loading and run through its transform, face pass, vertex
// normals, depth sort and Phong-angle shade at the angles their parts use;
// the triangles are filled here with a plain Gouraud ramp of that angle.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/i32math.h"
#include "engine/mesh.h"
#include "engine/pipeline.h"
#include "platform/output/png.h"
#include "platform/run/datadir.h"

namespace {

// Renders one row of five panels per mesh into a single RGB buffer and writes it out as a PNG.
// main loads a mesh, scales its vertices, then calls draw for the views of that row, so the three
// steps must keep that order. draw leaves its results in the engine's globals (the rotation
// matrices, p, facelist, indx) and fills the triangles from there, which is why panels are drawn
// strictly one after another. Sheet places the pixels.
constexpr int PW = 320, PH = 240;

// Panels are numbered row by row: with 5 columns, panel 7 starts at x = 2 * 320, y = 1 * 240.
struct Sheet {
  int cols, rows;
  std::vector<uint8_t> rgb;
  Sheet(int c, int r) : cols(c), rows(r), rgb(size_t(c) * PW * r * PH * 3, 0) {}
  void put(int panel, int x, int y, float r, float g, float b) {
    // Clipping is against the panel, not the sheet, so a shape that is too large cannot spill into
    // its neighbour.
    if (x < 0 || y < 0 || x >= PW || y >= PH) return;
    const int px = (panel % cols) * PW + x, py = (panel / cols) * PH + y;
    uint8_t* d = &rgb[(size_t(py) * cols * PW + px) * 3];
    d[0] = uint8_t(std::clamp(r, 0.f, 1.f) * 255);
    d[1] = uint8_t(std::clamp(g, 0.f, 1.f) * 255);
    d[2] = uint8_t(std::clamp(b, 0.f, 1.f) * 255);
  }
};

struct View {
  int phix, phiy, phiz;  // table angles of rotx, roty, rotz
};

// Draws faces first .. first + nfaces - 1 (vertices first_v .. + nv - 1).
void draw(Sheet& s, int panel, int first_v, int nv, int first_f, int nf, View v, int cx, int cy, float tint[3]) {
  Calrotxmat(v.phix, rotx);
  Calrotymat(v.phiy, roty);
  Calrotzmat(v.phiz, rotz);
  transform_vertices(first_v, nv);
  // Only the first count entries are sorted, shaded and drawn; there is no depth buffer, so a
  // later face in indx covers an earlier one.
  const int count = face_pass(first_f, nf);
  vertex_normal_pass(first_v, nv, first_f, nf);
  quicksort(0, count - 1);
  shade_phong(count);
  for (int e = 0; e < count; ++e) {
    const facerec& r = facelist[indx[e].face];
    const vertexrec* q[3] = {&p[r.a], &p[r.b], &p[r.c]};
    const int ang[3] = {r.ca, r.cb, r.cc};
    float sx[3], sy[3], lum[3];
    for (int k = 0; k < 3; ++k) {
      // Perspective about the eye at Zc: a point at z = 0 keeps its size and lands at cx + x.
      sx[k] = float(cx + (-Zc * q[k]->x) / (q[k]->z - Zc));
      sy[k] = float(cy + (-Zc * q[k]->y) / (q[k]->z - Zc));
      // Angle 0 gives 1.0, 30 gives about 0.65, and 75 or more stays at the floor of 0.12.
      lum[k] = 0.12f + 0.88f * std::max(0.f, 1.f - ang[k] / 75.f);
    }
    // Twice the signed area; its sign cancels in the weights below, so either winding fills.
    const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    if (std::fabs(area) < 1e-6f) continue;
    const int x0 = int(std::floor(std::min({sx[0], sx[1], sx[2]}))), x1 = int(std::ceil(std::max({sx[0], sx[1], sx[2]})));
    const int y0 = int(std::floor(std::min({sy[0], sy[1], sy[2]}))), y1 = int(std::ceil(std::max({sy[0], sy[1], sy[2]})));
    for (int y = std::max(y0, 0); y <= std::min(y1, PH - 1); ++y)
      for (int x = std::max(x0, 0); x <= std::min(x1, PW - 1); ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        // Weight of a corner is the area opposite it over the whole. For (0,0), (10,0), (0,10) and
        // pixel (2,3), the centre (2.5, 3.5) gives 0.40, 0.25 and 0.35.
        const float w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
        const float w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
        const float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float l = w0 * lum[0] + w1 * lum[1] + w2 * lum[2];
        // Pixels close to a side are darkened by a fifth, so the single triangles can be told
        // apart.
        const bool edge = std::min({w0, w1, w2}) < 0.03f;
        const float k = edge ? l * 0.8f : l;
        s.put(panel, x, y, tint[0] * k, tint[1] * k, tint[2] * k);
      }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: meshview DATADIR OUT.png\n");
    return 2;
  }
  // Must be set before the first load_mesh, which gets bare file names.
  dir = std::string(argv[1]) + "/";
  Calcsinus(SinTab, CosTab);
  const int views = 5;
  Sheet s(views, 9);
  float orange[3] = {1.0f, 0.65f, 0.25f}, blue[3] = {0.45f, 0.7f, 1.0f}, grey[3] = {0.9f, 0.9f, 0.9f};
  float pink[3] = {1.0f, 0.5f, 0.8f}, gold[3] = {1.0f, 0.85f, 0.45f};
  auto normal_light = [] { Normierevektor(-65536, -65536, 327680, &light); };
  // Yields 0 to 254: an angle of 255 becomes 0, as in the last view of zorbel.1 (127 + 2 * 64).
  auto wrap = [](int a) { return a % 255; };
  normal_light();

  load_mesh("zorbel.1", {{30, 56}, {26, 48}, {8, 12}, {78, 160}, {16, 24}, {70, 140}, {88, 172}});
  // 316 and the 612 below are the sums of the pairs above; change them together.
  scale_vertices(0, 316, 55.0f);
  for (int k = 0; k < views; ++k) {
    const int f = k * 16;
    draw(s, k, 0, 316, 0, 612, {2 * f % 256, wrap(127 + 2 * f), 0}, 160, 120, orange);
  }
  load_mesh("zorbel.2", {{66, 132}, {24, 44}, {82, 164}, {24, 44}, {72, 144}, {16, 28}, {72, 144}, {68, 132}, {40, 76}});
  scale_vertices(0, 464, 40.0f);
  for (int k = 0; k < views; ++k) draw(s, views + k, 0, 464, 0, 908, {0, wrap(127 + 24 * k), 0}, 160, 120, orange);

  load_mesh("zorbel.3", {{24, 44}, {52, 104}});
  scale_vertices(0, 76, 100.0f);
  for (int k = 0; k < views; ++k) {
    // Frames 0, 10, 20, 30 and then 39, where the turn is held.
    const int f = k * 10 > 39 ? 39 : k * 10;
    draw(s, 2 * views + k, 0, 24, 0, 44, {0, 64 + 2 * f, 0}, 200, 120, grey);
    // The ring starts after the gem's 24 vertices and 44 faces, and being drawn second it covers
    // the gem where they overlap.
    draw(s, 2 * views + k, 24, 52, 44, 104, {0, 192 - 2 * f, 0}, 120, 120, gold);
  }
  load_mesh("zorbel.4", {{116, 184}, {284, 504}});
  scale_vertices(0, 400, 29.0f);
  for (int k = 0; k < views; ++k) {
    // The first four turns are 127, 175, 223 and 15; the last panel shows 68 instead of the next
    // step.
    const int ang = k == views - 1 ? 68 : (127 + 4 * 12 * k) % 256;
    draw(s, 3 * views + k, 0, 400, 0, 688, {200, 0, ang == 255 ? 0 : ang}, 160, 170, orange);
  }
  load_mesh("zorbel.5", {{160, 228}});
  scale_vertices(0, 160, 60.0f);
  for (int k = 0; k < views; ++k) {
    const int t = k * 25;
    draw(s, 4 * views + k, 0, 160, 0, 228, {2 * t % 256, 0, 4 * t % 256}, 160, 120, gold);
  }
  load_mesh("zorbel.6", {{935, 1762}, {228, 348}});
  scale_vertices(0, 1163, 20.0f);
  for (int k = 0; k < views; ++k) {
    const int a = (94 + 16 * k) % 256;
    draw(s, 5 * views + k, 0, 1163, 0, 2110, {a, 127, (a + 50) % 256}, 160, 120, blue);
  }
  load_mesh("zorbel.7", {{220, 440}});
  scale_vertices(0, 220, 20.0f);
  for (int k = 0; k < views; ++k) draw(s, 6 * views + k, 0, 220, 0, 440, {(20 * k) % 256, 64 + 20 * k, 0}, 160, 120, grey);

  load_mesh("zorbel.8", {{410, 718}, {78, 88}});
  scale_vertices(0, 488, 19.0f);
  // 192 is the rest angle; 126 and 2 lie 66 steps to either side of it (192 + 66 wraps to 2),
  // about 93 degrees. The list is written for five views.
  const int rock[views] = {192, 160, 126, 2, 146};
  for (int k = 0; k < views; ++k) draw(s, 7 * views + k, 0, 488, 0, 806, {rock[k], 0, 191}, 160, 120, pink);
  normal_light();

  load_mesh("zorbel.9", {{156, 296}});
  scale_vertices(0, 156, 35.0f);
  for (int k = 0; k < views; ++k) draw(s, 8 * views + k, 0, 156, 0, 296, {(24 * k) % 256, 0, (24 * k) % 256}, 160, 120, pink);

  if (!write_png_rgb(argv[2], s.cols * PW, s.rows * PH, s.rgb.data())) {
    std::fprintf(stderr, "meshview: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
