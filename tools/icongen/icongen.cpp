// icongen SIZE OUT.png: the program's icon, a Phong-lit sphere with a quill
// stroke across its foot (a "Q"), drawn at SIZE x SIZE pixels with straight
// alpha and 4 x 4 samples a pixel, so every size is drawn, not scaled.
#include "platform/output/png.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct rgba {
  double r, g, b, a;
};

// The sphere's colour at (x, y) in unit coordinates, lit from the upper left.
rgba sphere(double x, double y) {
  const double cx = 0.45, cy = 0.45, rad = 0.37;
  double dx = (x - cx) / rad, dy = (y - cy) / rad, d2 = dx * dx + dy * dy;
  if (d2 >= 1) return {0, 0, 0, 0};
  double nz = std::sqrt(1 - d2);
  const double lx = -0.45, ly = -0.55, lz = 0.70;  // unit light vector
  double diffuse = std::max(0.0, dx * lx + dy * ly + nz * lz);
  // Reflection of the light about the normal, seen from the front.
  double rz = 2 * (dx * lx + dy * ly + nz * lz) * nz - lz;
  double shine = std::pow(std::max(0.0, rz), 24);
  double k = 0.15 + 0.85 * diffuse;
  return {std::min(1.0, 0.18 * k + shine), std::min(1.0, 0.22 * k + 0.9 * shine), std::min(1.0, 0.75 * k + shine), 1};
}

// The stroke: a round-capped band from inside the sphere out to the lower
// right, gold with a lighter edge along its top.
rgba stroke(double x, double y) {
  const double ax = 0.58, ay = 0.60, bx = 0.90, by = 0.90, half = 0.065;
  double vx = bx - ax, vy = by - ay, t = ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy);
  t = std::clamp(t, 0.0, 1.0);
  double px = x - (ax + t * vx), py = y - (ay + t * vy), d = std::sqrt(px * px + py * py);
  if (d >= half) return {0, 0, 0, 0};
  // Across the band: -1 at its upper edge, 1 at its lower one.
  double across = (px * -vy + py * vx) / std::sqrt(vx * vx + vy * vy) / half;
  double k = 0.75 + 0.25 * (1 - std::fabs(across)) - 0.15 * across;
  return {std::min(1.0, 1.0 * k), std::min(1.0, 0.78 * k), std::min(1.0, 0.25 * k), 1};
}

}  // namespace

int main(int argc, char** argv) {
  int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "usage: icongen SIZE OUT.png (SIZE 16 to 1024)\n");
    return 2;
  }
  const int ss = 4;
  std::vector<uint8_t> img(size_t(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          double ux = (x + (sx + 0.5) / ss) / size, uy = (y + (sy + 0.5) / ss) / size;
          rgba c = stroke(ux, uy);
          if (c.a == 0) c = sphere(ux, uy);
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      uint8_t* p = &img[(size_t(y) * size + x) * 4];
      // Straight alpha: the covered samples' mean colour, their share as alpha.
      p[0] = uint8_t(a ? std::lround(255 * r / a) : 0);
      p[1] = uint8_t(a ? std::lround(255 * g / a) : 0);
      p[2] = uint8_t(a ? std::lround(255 * b / a) : 0);
      p[3] = uint8_t(std::lround(255 * a / (ss * ss)));
    }
  if (!write_png_rgba(argv[2], size, size, img.data())) {
    std::fprintf(stderr, "icongen: can't write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
