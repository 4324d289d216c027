// The bump-mapping part: zorbel.9 with bump.pcx wrapped around it by
// spherical coordinates, Phong-lit through the bump filler; it slides in
// from the left, rests, and slides out to the right.
#include <algorithm>
#include <cmath>

#include "driver/font.h"
#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/pipeline.h"
#include "gfx/gfx_tool.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "input/multikey.h"
#include "parts/partcalc.h"
#include "parts/parts.h"
#include "platform/run/datadir.h"

static constexpr double PI = 3.141592653589793;

void bump_uv(int32_t X, int32_t Y, int32_t Z, int32_t& u, int32_t& v) {
  int32_t sq = int32_t(uint32_t(X) * uint32_t(X) + uint32_t(Y) * uint32_t(Y) + uint32_t(Z) * uint32_t(Z));
  double r = std::sqrt(double(sq));
  double theta = 0, phi = 0;
  if (r != 0) {
    double tx = X * (1 / r), ty = Y * (1 / r), tz = Z * (1 / r);
    // A rounded unit vector may stray past 1 by an ulp; keep asin and acos
    // inside their domain.
    phi = std::asin(std::clamp(ty, -1.0, 1.0)) * (1 / PI) + 0.5;
    double q = std::sqrt(tx * tx + tz * tz);
    if (q != 0) {
      if (tz == 0)
        theta = tx <= 0 ? PI : 0;
      else {
        theta = std::acos(std::clamp(tx / q, -1.0, 1.0));
        if (tz < 0) theta = 2 * PI - theta;
      }
      theta = theta * (1 / (2 * PI));
    }
  }
  u = int32_t(theta * 127.0);
  v = int32_t(127.0 * phi);
}

void BumpPart() {
  GFX_setdrawpage(0, 0, 530);
  GFX_loadpcx(build_fname("screen3.pcx"), pal);
  for (int i = 1; i <= 31; ++i) {
    pal[3 * i] = 0;
    pal[3 * i + 1] = uint8_t(3 * i / 2);
    pal[3 * i + 2] = uint8_t(2 * i / 3);
  }
  VGA_setpalblock(pal, 1, 31);

  GFX_setdrawpage(0, 0, 0);
  GFX_loadpcx(build_fname("bump.pcx"), pal);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) buf[x * 256 + y] = getpixel(x, y);

  load_mesh("zorbel.9", {{156, 296}});
  timer = 0;
  scale_vertices(0, 156, 35.0f);
  for (int i = 0; i < 156; ++i) bump_uv(point1[i].x, point1[i].y, point1[i].z, p[i].u, p[i].v);

  // The object's ramp: black through purple to pink.
  for (int k = 0; k <= 75; ++k) {
    uint8_t* e = pal + 3 * (32 + k);
    if (k < 64) {
      e[0] = uint8_t(k);
      e[1] = 0;
      e[2] = uint8_t(k / 2);
    } else {
      e[0] = 63;
      e[1] = uint8_t(2 * (k - 64));
      e[2] = uint8_t(k - 32);
    }
  }
  VGA_setpalblock(pal, 32, 107);
  GFX_loadpcx("font24.dat", pal);
  VGA_setpalblock(pal, 254, 255);
  GFX_wipearea(0, 0, 640, 480, 0);

  phiz = phiy = phix = 0;
  int32_t row = 490;
  timer = 0;
  pos = 0;
  int32_t cx = -120;

  while (key_table[1] == 0) {
    GFX_copyarea(0, 0, 640, 480, 0, 0, 530);
    caption_motion(row, pos, "BUMP-MAPPING");
    Calrotymat(phiy, roty);
    Calrotxmat(phix, rotx);
    Calrotzmat(phiz, rotz);
    transform_vertices(0, 156);
    int count = face_pass(0, 296);
    vertex_normal_pass(0, 156, 0, 296);
    quicksort(0, count - 1);
    shade_phong(count);
    for (int i = 0; i < count; ++i) {
      const facerec& f = facelist[indx[i].face];
      const vertexrec &a = p[f.a], &b = p[f.b], &c = p[f.c];
      Bump_tria(a, b, c, f.ca, f.cb, f.cc, a.u, a.v, b.u, b.v, c.u, c.v, cx, 240);
    }
    GFX_show();

    phix = uint8_t(phix + 2);
    phiz = uint8_t(phiz + 2);
    timer += 1;
    if (timer < 80) cx += 6;
    if (timer > 120) cx += 6;
    if (cx >= 800) break;
  }
}
