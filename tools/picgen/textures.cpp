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
// map addressed by the normal's x and y.
void reflect_dir(int u, int v, double& rx, double& ry, double& rz) {
  double nx = (u - 128) / 127.0, ny = (v - 128) / 127.0;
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
  // keeps to the lower two thirds of the ramp so that the shading, which
  // adds up to 30, still has room to brighten it.
  Picture pic(256, 256);
  pic.ramp(0, 63, {{0, 0, 0}, {20, 20, 20}});
  pic.ramp(64, 127, {{4, 2, 1}, {22, 10, 4}, {42, 26, 12}, {56, 44, 28}, {63, 60, 50}});
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      double n = fbm(x / 64.0, y / 64.0, 5, 21, 4);
      double vein = std::fabs(std::sin((x + y * 0.6) / 256.0 * 2 * kPi * 2 + n * 5.0));
      double m = 0.25 + 0.45 * std::pow(vein, 0.35) + 0.12 * fbm(x / 16.0, y / 16.0, 3, 22, 16);
      // Thin dark cracks where the vein function is near zero.
      m -= 0.25 * (1 - smoothstep(0.0, 0.06, vein));
      pic.at(x, y) = dlevel(m * 0.68, 64, 127, x, y);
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
  // Polished steel: a studio reflection of dark floor, bright horizon band
  // and two light strips, with a faint brush grain. Entries 64..127.
  Picture pic(256, 256);
  pic.ramp(0, 63, {{0, 0, 0}, {20, 20, 20}});
  pic.ramp(64, 127, {{1, 2, 4}, {10, 12, 18}, {28, 32, 40}, {50, 54, 60}, {63, 63, 63}});
  for (int v = 0; v < 256; ++v)
    for (int u = 0; u < 256; ++u) {
      double rx, ry, rz;
      reflect_dir(u, v, rx, ry, rz);
      double s;
      if (ry < 0)
        s = 0.35 + 0.4 * std::pow(1 + ry, 3.0);
      else
        s = 0.12 + 0.35 * std::pow(1 - ry, 6.0);
      // Light strips overhead.
      double strip = std::exp(-std::pow((rx + 0.35) / 0.08, 2)) + std::exp(-std::pow((rx - 0.45) / 0.06, 2));
      if (ry < -0.2) s += 0.55 * strip * smoothstep(-0.2, -0.5, ry);
      s += 0.5 * std::pow(std::max(0.0, -0.5 * rx - 0.6 * ry + 0.6 * rz), 40.0);
      s += 0.04 * gnoise(u / 2.0, v / 40.0, 41);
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
        c = c + hex(0x000000);
      }
      cv.at(x, y) = c;
    }
  Picture pic(256, 256);
  quantize(cv, pic, 64, 253, true);
  return pic;
}

Picture make_bump() {
  // Rounded scales in a cell pattern that repeats every 128 pixels, with a
  // fine grain: the index is the height.
  Picture pic(128, 128);
  pic.ramp(0, 255, {{0, 0, 0}, {63, 63, 63}});
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      double d1, d2;
      uint32_t id;
      cells(x / 16.0, y / 16.0, 61, 8, d1, d2, id);
      double edge = d2 - d1;  // 0 on the cell borders
      double dome = std::sqrt(std::clamp(edge / 0.45, 0.0, 1.0));
      double h = 0.1 + 0.8 * dome + 0.08 * fbm(x / 8.0, y / 8.0, 3, 62, 16);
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
  Picture pic(256, 256);
  quantize(cv, pic, 0, 255, true);
  return pic;
}

Picture make_test1() {
  // A glowing plasma with the group's name across it: the second rippling
  // picture.
  Canvas cv(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      double a = std::sin(x / 19.0) + std::sin(y / 23.0) + std::sin((x + y) / 31.0) +
                 std::sin(std::hypot(x - 120, y - 120) / 15.0);
      double t = 0.5 + 0.5 * std::sin(a * 1.4);
      Col c = lerp(lerp(hex(0x100040), hex(0x1080C0), t), hex(0xF0F0A0), std::pow(t, 6.0));
      cv.at(x, y) = c;
    }
  Lettering name = make_lettering("VELDRANE", 120, 104, 26, 0.9, 3, true, 10);
  draw_glow(cv, name, 2.5, 8, hex(0x000010), 0.9, 2, 2);
  draw_chrome(cv, name, 2.6, hex(0x802000), hex(0xFFF0C0), hex(0x301000), hex(0xFFFFFF));
  Picture pic(256, 256);
  quantize(cv, pic, 0, 255, true);
  return pic;
}
