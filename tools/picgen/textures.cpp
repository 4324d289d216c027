// The 256 x 256 textures, environment maps, rippling pictures and the
// height map.
#include <cmath>
#include "canvas.h"
#include "lettering.h"
#include "noise.h"
#include "pictures.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// The direction a chrome ball reflects at texel (u, v) of an environment
// map addressed by the normal's x and y. The engine's face normals keep z
// pointing out of the surface but x and y pointing into it, so texel
// (u, v) is seen where the outward normal is (128 - u, 128 - v): the map
// is drawn turned by half a circle, and the sky then shows above.
void reflect_dir(int u, int v, double& rx, double& ry, double& rz) {
  double nx = (128 - u) / 127.0, ny = (128 - v) / 127.0;
  double l = std::hypot(nx, ny);
  if (l > 0.999) {
    nx *= 0.999 / l;
    ny *= 0.999 / l;
  }
  double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
  rx = 2 * nz * nx;
  ry = 2 * nz * ny;
  rz = 2 * nz * nz - 1;
}
}  // namespace

Picture make_tex() {
  // Warm veined marble, dark to bright in entries 64..127. The picture
  // keeps to the lower half of the ramp (64..96) so that the shading, which
  // adds up to 30 to an index, lifts it into the bright half.
  Picture pic(256, 256);
  pic.ramp(0, 63, {{0, 0, 0}, {20, 20, 20}});
  pic.ramp(64, 127, {{2, 3, 8}, {8, 10, 22}, {30, 16, 24}, {50, 30, 24}, {62, 46, 28}, {63, 60, 44}});
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // Turbulence (summed absolute noise) bends straight bands into veins.
      double turb = 0, amp = 1;
      for (int o = 0; o < 5; ++o) {
        int per = 4 << o;
        turb += amp * std::fabs(gnoise(x * per / 256.0, y * per / 256.0, 21 + o, per));
        amp *= 0.5;
      }
      double band = std::sin((x / 256.0 * 2 + y / 256.0 * 1) * 2 * kPi + turb * 2.6);
      double vein = std::pow(1 - std::fabs(band), 5.0);  // 1 in the middle of a vein
      double fine = std::pow(1 - std::fabs(std::sin((x / 256.0 * 3 - y / 256.0 * 2) * 2 * kPi + turb * 4.0)), 14.0);
      double cloud = 0.5 + 0.5 * fbm(x / 32.0, y / 32.0, 4, 27, 8);
      double m = 0.62 + 0.22 * cloud - 0.5 * vein - 0.2 * fine;
      pic.at(x, y) = dlevel(m * 0.5, 64, 127, x, y);
    }
  return pic;
}

Picture make_tex1() {
  // A reflection map of an open landscape: blue sky with clouds above the
  // horizon, a sunlit desert below, the sun at the upper left. Sky in
  // entries 128..191, ground in 192..255: no 0 anywhere.
  Picture pic(256, 256);
  pic.ramp(0, 127, {{0, 0, 0}, {30, 30, 30}});
  pic.ramp(128, 191, {{2, 6, 22}, {10, 24, 50}, {36, 48, 62}, {63, 63, 63}});
  pic.ramp(192, 255, {{6, 3, 1}, {24, 14, 5}, {48, 34, 16}, {63, 54, 36}});
  for (int v = 0; v < 256; ++v)
    for (int u = 0; u < 256; ++u) {
      double rx, ry, rz;
      reflect_dir(u, v, rx, ry, rz);
      double sun = std::max(0.0, (-0.55 * rx - 0.6 * ry + 0.58 * rz));
      if (ry < 0) {
        double up = -ry;
        double s = 0.75 - 0.5 * up;
        double cl = fbm(rx / (up + 0.2) * 1.5 + 3, rz / (up + 0.2) * 1.5, 4, 31);
        s += 0.25 * smoothstep(0.0, 0.4, cl);
        s += 0.6 * std::pow(sun, 30.0);
        pic.at(u, v) = dlevel(s, 128, 191, u, v);
      } else {
        double down = ry;
        double g = 0.7 - 0.45 * down + 0.15 * fbm(rx * 6 + 9, rz * 6, 3, 32);
        g += 0.2 * std::pow(sun, 8.0);
        pic.at(u, v) = dlevel(g, 192, 255, u, v);
      }
    }
  return pic;
}

Picture make_tex2() {
  // Polished steel: the reflection of a studio with a bright ceiling, a
  // dark floor, a sharp horizon and soft light boxes, with a faint brush
  // grain. Entries 64..127, dark to bright, a cool grey-blue.
  Picture pic(256, 256);
  pic.ramp(0, 63, {{0, 0, 0}, {20, 20, 20}});
  pic.ramp(64, 127, {{1, 2, 4}, {8, 10, 16}, {24, 28, 36}, {44, 48, 56}, {58, 60, 63}, {63, 63, 63}});
  struct Light {
    double az, el, w, h, k;  // direction (radians) and size of a light box
  } lights[] = {{-0.9, -0.75, 0.35, 0.22, 0.8}, {0.7, -0.6, 0.25, 0.35, 0.6}, {0.0, -1.25, 0.9, 0.12, 0.5},
                {2.4, -0.3, 0.5, 0.3, 0.5}};
  for (int v = 0; v < 256; ++v)
    for (int u = 0; u < 256; ++u) {
      double rx, ry, rz;
      reflect_dir(u, v, rx, ry, rz);
      double el = std::asin(std::clamp(ry, -1.0, 1.0));  // < 0 up
      double az = std::atan2(rx, rz);
      double s;
      if (ry < 0)
        s = 0.42 + 0.22 * std::pow(-ry, 0.7);
      else
        s = 0.10 + 0.22 * std::pow(1 - ry, 8.0);
      s += 0.18 * std::exp(-std::pow(ry / 0.05, 2)) * (ry < 0);  // the bright horizon line
      for (const Light& l : lights) {
        double da = std::remainder(az - l.az, 2 * kPi);
        double bx = smoothstep(l.w, l.w * 0.7, std::fabs(da)), by = smoothstep(l.h, l.h * 0.7, std::fabs(el - l.el));
        s += l.k * bx * by;
      }
      s += 0.035 * gnoise(u / 1.5, v / 30.0, 41) + 0.02 * gnoise(u / 4.0, v / 60.0, 42);
      pic.at(u, v) = dlevel(s, 64, 127, u, v);
    }
  return pic;
}

Picture make_tex3() {
  // A sunset over the sea with mountains, in entries 64..253.
  Canvas cv(256, 256);
  const double horizon = 150;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      Col c;
      double sx = x - 128, sy = y - 118;
      double sunr = std::hypot(sx, sy);
      if (y < horizon) {
        double t = y / horizon;
        c = lerp(lerp(hex(0x1A0840), hex(0xB0306A), t), hex(0xFFB040), std::pow(t, 3.0));
        c = c + hex(0xFFD080) * (0.6 * std::exp(-sunr / 40.0));
        double cl = fbm(x / 60.0, y / 14.0, 4, 51);
        c = lerp(c, lerp(hex(0x3A1050), hex(0xFF8050), t), 0.6 * smoothstep(0.1, 0.5, cl) * (1 - t * 0.6));
        if (sunr < 26) c = lerp(c, hex(0xFFF0B0), smoothstep(26, 24, sunr));
        // Two mountain ranges.
        double m1 = horizon - 30 - 28 * (0.5 + 0.5 * fbm(x / 90.0, 0.3, 4, 52));
        double m2 = horizon - 8 - 18 * (0.5 + 0.5 * fbm(x / 50.0, 3.1, 4, 53));
        if (y > m1) c = lerp(hex(0x401040), hex(0x602050), (y - m1) / 40.0);
        if (y > m2) c = lerp(hex(0x200818), hex(0x301028), (y - m2) / 20.0);
      } else {
        double t = (y - horizon) / (256 - horizon);
        c = lerp(hex(0xE06040), hex(0x200830), std::pow(t, 0.6));
        // The sun's glitter on the waves.
        double wave = gnoise(x / 12.0, (y - horizon) * (y - horizon) / 60.0, 54);
        double path = std::exp(-std::pow(sx / (10 + t * 40), 2));
        c = c + hex(0xFFD090) * (path * smoothstep(0.1, 0.6, wave) * 0.9);
      }
      cv.at(x, y) = c;
    }
  Picture pic(256, 256);
  quantize(cv, pic, 64, 253, true);
  return pic;
}

Picture make_bump() {
  // Rounded pebbles of different sizes on a low, grainy ground, in a
  // pattern that repeats every 128 pixels: the index is the height. The
  // filler brightens a pixel by its height, so the pebbles stand out
  // light against the dark ground between them.
  Picture pic(128, 128);
  pic.ramp(0, 255, {{0, 0, 0}, {63, 63, 63}});
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      double d1, d2;
      uint32_t id;
      cells(x * 12 / 128.0, y * 12 / 128.0, 61, 12, d1, d2, id);
      double r = 0.36 + 0.16 * ((id >> 8) & 255) / 255.0;
      double q = std::min(d1 / r, 1.0);
      double dome = (1 - q * q) * (1 - 0.4 * q);
      // Where two pebbles nearly touch, a groove keeps them apart.
      dome *= smoothstep(0.0, 0.08, d2 - d1);
      double h = 0.12 + 0.82 * dome + 0.06 * fbm(x / 6.0, y / 6.0, 3, 62, 21);
      pic.at(x, y) = level(h, 0, 255);
    }
  return pic;
}

Picture make_test() {
  // A ringed planet over a starfield: the first rippling picture.
  Canvas cv(256, 256);
  Rng rng(71);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      double n = fbm(x / 70.0, y / 70.0, 4, 72);
      cv.at(x, y) = lerp(hex(0x02020A), hex(0x301048), smoothstep(0.0, 0.7, n) * 0.7);
    }
  for (int i = 0; i < 260; ++i) {
    int x = int(rng.next() % 256), y = int(rng.next() % 256);
    double b = 0.3 + 0.7 * rng.uniform();
    cv.blend(x, y, hex(0xFFFFFF), b);
  }
  const double cx = 120, cy = 120, r = 70;
  const double tilt = 0.32;
  auto ring = [&](int x, int y, bool front) {
    double dx = x - cx, dy = (y - cy) / tilt;
    double d = std::hypot(dx, dy);
    if (d < r * 1.25 || d > r * 1.85) return;
    if (front != (dy > 0)) return;
    double band = 0.55 + 0.45 * std::sin(d * 0.9) * std::sin(d * 0.23);
    cv.blend(x, y, lerp(hex(0x806040), hex(0xF0D8A0), band), 0.85);
  };
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) ring(x, y, false);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      double dx = (x - cx) / r, dy = (y - cy) / r;
      double d2 = dx * dx + dy * dy;
      if (d2 >= 1) continue;
      double dz = std::sqrt(1 - d2);
      double lat = dy + 0.2 * fbm(dx * 3, dy * 3 + 5, 4, 73);
      double bands = 0.5 + 0.5 * std::sin(lat * 14);
      Col c = lerp(hex(0xA04818), hex(0xF0C080), bands);
      double light = std::max(0.0, -0.6 * dx - 0.5 * dy + 0.62 * dz);
      c = c * (0.08 + 0.95 * light);
      cv.blend(x, y, c, std::clamp((1 - d2) * r * 0.5, 0.0, 1.0));
    }
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) ring(x, y, true);
  // The texture filler leaves texels of 0 unwritten; keeping the picture
  // off entry 0 leaves no holes in it.
  Picture pic(256, 256);
  quantize(cv, pic, 1, 255, true);
  return pic;
}

Picture make_test1() {
  // A colour-cycling plasma with the show's initial in polished metal: the
  // second rippling picture. The ripple shows texels 0..239, so the letter
  // sits at the middle of that square.
  Canvas cv(256, 256);
  const Col cycle[6] = {hex(0x200040), hex(0xA01070), hex(0xF07020), hex(0xF8E070), hex(0x20A0A0), hex(0x102080)};
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      double a = std::sin(x / 19.0) + std::sin(y / 23.0) + std::sin((x + y) / 31.0) +
                 std::sin(std::hypot(x - 120, y - 120) / 15.0);
      double t = (a + 4) / 8 * 2.0;  // two rounds of the colour cycle
      t -= std::floor(t);
      double f = t * 6;
      int k = int(f) % 6;
      double w = f - std::floor(f);
      w = w * w * (3 - 2 * w);
      cv.at(x, y) = lerp(cycle[k], cycle[(k + 1) % 6], w);
    }
  Lettering q = make_lettering("Q", 120, 52, 130, 0.95, 0, true, 30);
  draw_glow(cv, q, 9, 16, hex(0x000000), 0.75, 5, 5);
  draw_glow(cv, q, 9, 10, hex(0xFFFFFF), 0.35);
  draw_chrome(cv, q, 9.5, hex(0x1830A0), hex(0xFFF8F0), hex(0x402010), hex(0xFFFFFF));
  // The texture filler leaves texels of 0 unwritten; keeping the picture
  // off entry 0 leaves no holes in it.
  Picture pic(256, 256);
  quantize(cv, pic, 1, 255, true);
  return pic;
}
