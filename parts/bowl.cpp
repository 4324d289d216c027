// The Gouraud-mapping bowl: tex.pcx wrapped around zorbel.5 by latitude and
// longitude, fixed to the object; plain texture first, shaded from frame 150.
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

void bowl_uv(int32_t X, int32_t Y, int32_t Z, int32_t& u, int32_t& v) {
  // The sum of squares is an integer sum, as the model coordinates are.
  int32_t sq = int32_t(uint32_t(X) * uint32_t(X) + uint32_t(Y) * uint32_t(Y) + uint32_t(Z) * uint32_t(Z));
  double r = std::sqrt(double(sq));
  if (r == 0) {
    u = 0;
    v = 0;
    return;
  }
  double tx = X * (1 / r), ty = Y * (1 / r), tz = Z * (1 / r);
  // The rounded unit vector can stray past 1 by an ulp; asin and acos must
  // not see that.
  double phi = std::asin(std::clamp(ty, -1.0, 1.0)) * (1 / PI) + 0.5;
  double theta = 0;
  double h = std::sqrt(tx * tx + tz * tz);
  if (h != 0) {
    if (tz == 0)
      theta = tx > 0 ? 0 : PI;
    else {
      theta = std::acos(std::clamp(tx / h, -1.0, 1.0));
      if (tz < 0) theta = 2 * PI - theta;
    }
    theta = theta * (1 / (2 * PI));
  }
  u = int32_t(theta * 255.0);
  v = int32_t(phi * 255.0);
}

void bowl() {
  load_mesh("zorbel.5", {{160, 228}});
  timer = 0;
  scale_vertices(0, 160, 60.0f);
  for (int k = 0; k < 160; ++k) bowl_uv(point1[k].x, point1[k].y, point1[k].z, p[k].u, p[k].v);

  GFX_loadpcx(build_fname("tex.pcx"), pal);
  VGA_setpalblock(pal, 64, 127);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) texmap[x * 256 + y] = getpixel(x, y);

  timer = 0;
  int32_t cy = 600;
  int32_t row = 490;
  pos = 0;

  while (key_table[1] == 0) {
    GFX_copyarea(0, 0, 640, 480, 0, 0, 530);
    caption_motion(row, pos, "GOURAUD-MAPPING (REAL COLOR)");
    Calrotymat(0, roty);
    Calrotxmat(phix, rotx);
    Calrotzmat(phiy, rotz);
    transform_vertices(0, 160);
    int count = face_pass(0, 228);
    vertex_normal_pass(0, 160, 0, 228);
    quicksort(0, count - 1);
    shade_intensity(count, 31);
    for (int i = 0; i < count; ++i) {
      const facerec& f = facelist[indx[i].face];
      const vertexrec &a = p[f.a], &b = p[f.b], &c = p[f.c];
      if (timer < 150)
        Texture_triangle(a, b, c, 320, cy, a.u, a.v, b.u, b.v, c.u, c.v, 0);
      else
        GorTex_triangle(a, b, c, 320, cy, a.u, a.v, b.u, b.v, c.u, c.v, f.ca, f.cb, f.cc, 0);
    }
    GFX_show();

    phiy = uint8_t(phiy + 4);
    phix = uint8_t(phix + 2);
    if (timer < 90) cy -= 4;
    if (timer > 210) cy += 4;
    if (phiy == 255) phiy = 0;
    timer += 1;
    if (timer >= 300) break;
  }
}
