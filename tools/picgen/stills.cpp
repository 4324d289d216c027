// The full-screen pictures: the two stills after the Intro, the shared
// brightness background, the bouncing picture, the credits background and
// the title background.
#include <cmath>
#include <functional>
#include "canvas.h"
#include "lettering.h"
#include "noise.h"
#include "pictures.h"

namespace {

// A glowing grid on a plain seen from just above, horizon at row hy:
// 1 on a line, 0 between them. Lines stay about a pixel wide at any
// distance and blur into an even glow far away instead of flickering.
double grid_line(int x, int y, double hy, double cell) {
  double z = 300.0 / (y + 0.5 - hy);  // distance of the row's ground point
  double wx = (x + 0.5 - 320) * z / 300.0;
  double gx = std::fabs(wx / cell - std::round(wx / cell)) * cell;
  double gz = std::fabs(z / cell - std::round(z / cell)) * cell;
  double px = z / 300.0;      // ground units per pixel across
  double pz = z * z / 300.0;  // ground units per pixel in depth
  double lx = 1 - smoothstep(0.3 * px, 1.3 * px, gx);
  double lz = 1 - smoothstep(0.3 * pz, 1.3 * pz, gz);
  double far = smoothstep(0.15, 0.6, pz / cell);
  double farx = smoothstep(0.15, 0.6, px / cell);
  return std::max(lx * (1 - farx) + farx * 0.3, lz * (1 - far) + far * 0.3);
}

// Dark space with a coloured nebula and stars.
void space(Canvas& cv, uint32_t seed, Col deep, Col neb1, Col neb2, int stars) {
  for (int y = 0; y < cv.h; ++y)
    for (int x = 0; x < cv.w; ++x) {
      double n1 = fbm(x / 220.0, y / 220.0, 6, seed);
      double n2 = fbm(x / 140.0 + 7, y / 140.0, 5, seed + 1);
      Col c = deep;
      c = lerp(c, neb1, smoothstep(-0.1, 0.6, n1) * 0.55);
      c = lerp(c, neb2, smoothstep(0.1, 0.7, n2) * 0.45);
      cv.at(x, y) = c;
    }
  Rng rng(seed);
  for (int i = 0; i < stars; ++i) {
    int x = int(rng.next() % unsigned(cv.w)), y = int(rng.next() % unsigned(cv.h));
    double b = std::pow(rng.uniform(), 2.0);
    cv.blend(x, y, hex(0xFFFFFF), 0.35 + 0.65 * b);
    if (b > 0.7) {
      cv.blend(x + 1, y, hex(0xC0D0FF), 0.4 * b);
      cv.blend(x - 1, y, hex(0xC0D0FF), 0.4 * b);
      cv.blend(x, y + 1, hex(0xC0D0FF), 0.4 * b);
      cv.blend(x, y - 1, hex(0xC0D0FF), 0.4 * b);
    }
  }
}
}  // namespace

Picture make_screen1() {
  Canvas cv(640, 480);
  space(cv, 101, hex(0x020208), hex(0x401060), hex(0x103060), 700);
  // The limb of a planet at the bottom, its thin atmosphere lit by a sun
  // that is just rising behind it.
  const double pcx = 320, pcy = 1180, pr = 830;
  for (int y = 250; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      double d = std::hypot(x + 0.5 - pcx, y + 0.5 - pcy) - pr;  // < 0 on the planet
      double across = (x - pcx) / 420.0;
      double sun = std::exp(-across * across * 6);
      if (d < 0) {
        double n = fbm(x / 90.0, y / 30.0, 5, 102);
        Col ground = lerp(hex(0x04030A), hex(0x0C0A1E), 0.5 + 0.5 * n);
        ground = ground + hex(0x3060A0) * (0.5 * std::exp(d / 18.0) * (0.3 + 0.7 * sun));
        cv.blend(x, y, ground, std::clamp(-d + 0.5, 0.0, 1.0));
      }
      double glow = std::exp(-std::fabs(d) / (d < 0 ? 3.0 : 14.0));
      cv.blend(x, y, lerp(hex(0x4080FF), hex(0xFFE0B0), sun), glow * (0.35 + 0.65 * sun));
    }
  // The sun's flare on the limb.
  for (int y = 300; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      double dx = (x - 320) / 110.0, dy = (y - 351) / 9.0;
      cv.blend(x, y, hex(0xFFF4E0), 0.9 * std::exp(-(dx * dx + dy * dy)));
    }
  Lettering name = make_lettering("VELDRANE", 320, 170, 70, 0.95, 3.5, true, 30);
  draw_glow(cv, name, 6, 26, hex(0x8040FF), 0.55);
  draw_glow(cv, name, 6, 6, hex(0x000000), 0.8, 4, 4);
  draw_chrome(cv, name, 6.5, hex(0x3020A0), hex(0xFFF8F0), hex(0x402008), hex(0xFFFFFF));
  Lettering pres = make_lettering("PRESENTS", 320, 290, 22, 1.0, 5, true, 6);
  draw_glow(cv, pres, 1.5, 5, hex(0x000000), 0.8, 2, 2);
  draw_flat(cv, pres, 1.9, hex(0xE0D0FF));
  Picture pic(640, 480);
  quantize(cv, pic, 0, 255, true);
  return pic;
}

Picture make_screen2() {
  Canvas cv(640, 480);
  space(cv, 202, hex(0x000004), hex(0x602010), hex(0x102050), 500);
  // A glowing receding grid below the horizon.
  const double hy = 300;
  for (int y = int(hy); y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      double line = grid_line(x, y, hy, 1.0);
      double fade = smoothstep(hy, hy + 120, y);
      Col c = lerp(hex(0x100418), hex(0x200820), fade);
      c = lerp(c, hex(0xFF40A0), line * (0.3 + 0.7 * fade));
      cv.at(x, y) = c;
    }
  for (int y = int(hy) - 40; y < int(hy) + 10; ++y)
    for (int x = 0; x < 640; ++x) cv.blend(x, y, hex(0xFF6040), 0.5 * std::exp(-std::pow((y - hy) / 12.0, 2)));
  Lettering name = make_lettering("QUILLON", 320, 140, 100, 0.88, 3.0, true, 40);
  draw_glow(cv, name, 9, 34, hex(0xFF5020), 0.5);
  draw_glow(cv, name, 9, 8, hex(0x000000), 0.85, 6, 6);
  draw_chrome(cv, name, 9.5, hex(0x102080), hex(0xFFF0E0), hex(0x502000), hex(0xFFFFFF));
  Picture pic(640, 480);
  quantize(cv, pic, 0, 255, true);
  return pic;
}

Picture make_screen3() {
  // The shared background, a brightness picture in levels 1..31 that every
  // part recolours with its own ramp: a dusk sky over hills with a glowing
  // grid plain in front. Mostly dark, so the objects stand out.
  Picture pic(640, 480);
  pic.set(0, {0, 0, 0});
  pic.ramp(1, 31, {{0, 1, 4}, {6, 12, 28}, {24, 34, 56}, {63, 60, 56}});
  const double hy = 290;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      double b;
      if (y < hy) {
        double t = y / hy;
        b = 0.12 + 0.5 * t * t;
        b += 0.14 * smoothstep(0.0, 0.6, fbm(x / 180.0, y / 50.0, 5, 301)) * (0.4 + t);
        double hill = hy - 40 - 50 * (0.5 + 0.5 * fbm(x / 260.0, 0.5, 5, 302));
        double hill2 = hy - 14 - 26 * (0.5 + 0.5 * fbm(x / 120.0, 4.5, 4, 303));
        if (y > hill) b = 0.16 + 0.08 * (y - hill) / 60.0;
        if (y > hill2) b = 0.09;
      } else {
        double line = grid_line(x, y, hy, 1.0);
        double near = smoothstep(hy, 480, y);
        b = 0.07 + 0.06 * near + line * (0.3 + 0.45 * near);
      }
      // The glow of the horizon.
      b += 0.4 * std::exp(-std::pow((y - hy) / 18.0, 2));
      pic.at(x, y) = dlevel(b, 1, 31, x, y);
    }
  // A few stars high in the sky.
  Rng rng(304);
  for (int i = 0; i < 160; ++i) {
    int x = int(rng.next() % 640), y = int(rng.next() % 180);
    int v = 10 + int(rng.next() % 14);
    if (pic.at(x, y) < v - 4) pic.at(x, y) = uint8_t(v);
  }
  return pic;
}

Picture make_screen4() {
  // The bouncing picture: shiny spheres on a chequered floor under an
  // evening sky, ray-traced with one bounce of reflection.
  struct Sphere {
    double x, y, z, r;
    Col col;
    double mirror;
  };
  const Sphere sp[] = {{-1.6, 1.0, 6.5, 1.0, hex(0xE03020), 0.35},
                       {0.6, 1.3, 5.2, 0.7, hex(0x2060E0), 0.35},
                       {2.3, 0.8, 7.6, 1.2, hex(0xE0E0E0), 0.85},
                       {-0.3, 0.45, 9.5, 1.55, hex(0xE0B020), 0.3},
                       {-3.4, 1.4, 9.0, 0.6, hex(0x30C050), 0.35}};
  const double lx = -0.6, ly = -0.7, lz = 0.3;
  const double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
  auto sky = [](double dy) {
    double t = std::clamp(-dy, 0.0, 1.0);
    return lerp(lerp(hex(0xFFB070), hex(0x4060B0), std::pow(t, 0.5)), hex(0x101850), t);
  };
  std::function<Col(double, double, double, double, double, double, int)> trace;
  trace = [&](double ox, double oy, double oz, double dx, double dy, double dz, int depth) -> Col {
    double best = 1e9;
    int hit = -1;
    for (int i = 0; i < 5; ++i) {
      const Sphere& s = sp[i];
      double px = ox - s.x, py = oy - s.y, pz = oz - s.z;
      double b = px * dx + py * dy + pz * dz;
      double c = px * px + py * py + pz * pz - s.r * s.r;
      double disc = b * b - c;
      if (disc < 0) continue;
      double t = -b - std::sqrt(disc);
      if (t > 1e-4 && t < best) {
        best = t;
        hit = i;
      }
    }
    double tf = dy > 1e-6 ? (2.0 - oy) / dy : 1e9;  // floor at y = 2 (y down)
    auto shadow = [&](double px, double py, double pz) {
      for (const Sphere& s : sp) {
        double qx = px - s.x, qy = py - s.y, qz = pz - s.z;
        double b = (qx * lx + qy * ly + qz * lz) / ll;
        double c = qx * qx + qy * qy + qz * qz - s.r * s.r;
        if (b * b - c > 0 && -b > 0) return 0.35;
      }
      return 1.0;
    };
    if (hit >= 0 && best < tf) {
      const Sphere& s = sp[hit];
      double px = ox + dx * best, py = oy + dy * best, pz = oz + dz * best;
      double nx = (px - s.x) / s.r, ny = (py - s.y) / s.r, nz = (pz - s.z) / s.r;
      double diff = std::max(0.0, (nx * lx + ny * ly + nz * lz) / ll) * shadow(px, py, pz);
      double dn = dx * nx + dy * ny + dz * nz;
      double rx = dx - 2 * dn * nx, ry = dy - 2 * dn * ny, rz = dz - 2 * dn * nz;
      double shine = std::pow(std::max(0.0, (rx * lx + ry * ly + rz * lz) / ll), 40.0);
      Col c = s.col * (0.12 + 0.88 * diff);
      if (depth < 2) c = lerp(c, trace(px, py, pz, rx, ry, rz, depth + 1), s.mirror);
      return c + hex(0xFFFFFF) * shine;
    }
    if (tf < 1e8) {
      double px = ox + dx * tf, pz = oz + dz * tf;
      int chk = (int(std::floor(px)) + int(std::floor(pz))) & 1;
      Col c = chk ? hex(0xF0E8D8) : hex(0x402818);
      c = c * (0.25 + 0.75 * shadow(px, 2.0, pz));
      double fog = 1 - std::exp(-tf / 30.0);
      if (depth < 1) c = lerp(c, trace(px, 2.0, pz, dx, -dy, dz, depth + 1), 0.18);
      return lerp(c, sky(0.0), fog);
    }
    return sky(dy);
  };
  Canvas cv(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      Col acc{0, 0, 0};
      for (int s = 0; s < 4; ++s) {
        double sx = x + 0.25 + 0.5 * (s & 1), sy = y + 0.25 + 0.5 * (s >> 1);
        double dx = (sx - 320) / 480.0, dy = (sy - 200) / 480.0, dz = 1.0;
        double l = std::sqrt(dx * dx + dy * dy + dz * dz);
        acc = acc + trace(0, -0.2, 0, dx / l, dy / l, dz / l, 0);
      }
      acc = acc * 0.25;
      cv.at(x, y) = {std::min(acc.r, 1.0), std::min(acc.g, 1.0), std::min(acc.b, 1.0)};
    }
  Picture pic(640, 480);
  quantize(cv, pic, 0, 255, true);
  return pic;
}

Picture make_screen5() {
  // The credits background: calm deep blue at the left where the text
  // scrolls, a large moon rising over clouds at the right. Entries 0..252;
  // 253..255 keep the caption colours.
  Canvas cv(640, 480);
  Rng rng(501);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      double t = y / 479.0;
      Col c = lerp(hex(0x03041A), hex(0x14083A), t);
      double right = smoothstep(300, 640, x);
      double n = fbm(x / 200.0, y / 90.0, 5, 502);
      c = lerp(c, hex(0x2A1E60), right * smoothstep(0.0, 0.6, n) * 0.6);
      cv.at(x, y) = c;
    }
  for (int i = 0; i < 500; ++i) {
    int x = int(rng.next() % 640), y = int(rng.next() % 480);
    double b = rng.uniform();
    cv.blend(x, y, hex(0xFFFFFF), (0.2 + 0.8 * b * b) * (0.25 + 0.75 * smoothstep(250, 600, x)));
  }
  const double mx = 524, my = 165, mr = 92;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      double dx = (x + 0.5 - mx) / mr, dy = (y + 0.5 - my) / mr;
      double d = std::hypot(dx, dy);
      cv.blend(x, y, hex(0x6070C0), 0.35 * std::exp(-(d - 1) * 3.0) * (d > 1));
      if (d >= 1) continue;
      double dz = std::sqrt(1 - d * d);
      double maria = smoothstep(0.1, 0.5, fbm(dx * 2 + 3, dy * 2, 5, 503));
      // Craters at two sizes: a darker bowl with a bright rim on the side
      // that faces the light.
      double shade = 1.0;
      for (int o = 0; o < 2; ++o) {
        double c1, c2;
        uint32_t id;
        double f = o ? 11.0 : 5.0;
        cells(dx * f + 10, dy * f + 10, 504 + o, 0, c1, c2, id);
        if ((id & 3) == 0) continue;
        double rc = 0.18 + 0.17 * ((id >> 4) & 255) / 255.0;
        if (c1 < rc) shade *= 0.86 + 0.14 * (c1 / rc) * (c1 / rc);
        shade *= 1 + 0.12 * (1 - smoothstep(0.0, 0.06, std::fabs(c1 - rc)));
      }
      // Kept to about two thirds of full brightness so the light caption
      // face still stands out where a long row passes over it.
      Col c = lerp(hex(0xA8AAB8), hex(0x60627A), maria * 0.7);
      c = c * shade;
      double light = std::max(0.0, -0.55 * dx - 0.3 * dy + 0.78 * dz);
      c = c * (0.06 + 0.94 * std::pow(light, 0.8));
      cv.blend(x, y, c, std::clamp((1 - d) * mr, 0.0, 1.0));
    }
  // Clouds drifting across the lower right, in front of the moon.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      double n = fbm(x / 160.0, y / 40.0, 5, 505);
      double a = smoothstep(0.0, 0.45, n) * smoothstep(380, 560, x) * smoothstep(150, 300, y) *
                 (1 - smoothstep(330, 420, y));
      cv.blend(x, y, lerp(hex(0x201850), hex(0x7070C0), smoothstep(0.2, 0.7, n)), a * 0.9);
    }
  // A dark ridge at the lower right, lit at its rim by the moon; it sinks
  // to nothing before the text column.
  for (int x = 360; x < 640; ++x) {
    double rise = smoothstep(360, 560, x);
    double top = 480 - rise * (70 + 40 * (0.5 + 0.5 * fbm(x / 70.0, 2.5, 5, 506)));
    for (int y = std::max(0, int(top) - 1); y < 480; ++y) {
      double a = std::clamp(y + 1 - top, 0.0, 1.0);
      Col rock = lerp(hex(0x0A0818), hex(0x040310), smoothstep(top, top + 60, y));
      rock = rock + hex(0x303060) * (0.8 * std::exp(-(y - top) / 2.5));
      cv.blend(x, y, rock, a);
    }
  }
  Picture pic(640, 480);
  quantize(cv, pic, 0, 252, true);
  for (int i = 253; i < 256; ++i) pic.set(i, i == 253 ? Rgb{0, 0, 0} : i == 254 ? kFontOutline : kFontFace);
  return pic;
}

Picture make_title() {
  // Behind the two turning objects: a warm sunrise over a dark sea, the
  // name in metal letters at the bottom. Entries 0..127 only.
  Canvas cv(640, 480);
  const double hy = 330;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      Col c;
      if (y < hy) {
        double t = y / hy;
        c = lerp(lerp(hex(0x060418), hex(0x402060), t), hex(0xFF9040), std::pow(t, 4.0));
        double n = fbm(x / 240.0, y / 40.0, 5, 601);
        c = lerp(c, lerp(hex(0x200830), hex(0xFF7050), std::pow(t, 2.0)), smoothstep(0.1, 0.6, n) * 0.5);
        double r = std::hypot((x - 320) / 1.0, (y - hy) * 1.6);
        c = c + hex(0xFFB060) * (0.7 * std::exp(-r / 90.0));
      } else {
        double t = (y - hy) / (480 - hy);
        c = lerp(hex(0x804040), hex(0x080410), std::pow(t, 0.5));
        double wave = gnoise(x / 14.0, (y - hy) * (y - hy) / 30.0, 602);
        double path = std::exp(-std::pow((x - 320) / (20 + t * 120), 2));
        c = c + hex(0xFFC080) * (path * smoothstep(0.2, 0.7, wave) * 0.8);
      }
      cv.at(x, y) = c;
    }
  Lettering name = make_lettering("QUILLON", 320, 400, 54, 1.0, 4, true, 20);
  draw_glow(cv, name, 5, 6, hex(0x000000), 0.85, 3, 3);
  draw_chrome(cv, name, 5, hex(0x203080), hex(0xFFF4E0), hex(0x603010), hex(0xFFFFFF));
  Picture pic(640, 480);
  quantize(cv, pic, 0, 127, true);
  return pic;
}
