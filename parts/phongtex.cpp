// The Phong-mapping part: tex.pcx projected flat onto zorbel.8 from the
// front, with Phong highlights added to the texels; the object grows out of
// a point, rocks about the x axis and sinks out at the bottom.
#include <algorithm>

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

void phongtex_uv(int32_t X, int32_t Y, int32_t& u, int32_t& v) {
  // 2.55 is the double just below it, so 100 x 2.55 truncates to 254. The
  // texel lookup has no bounds of its own: a vertex outside the mapped box
  // is held at the texture's edge rather than reading past it.
  u = std::clamp(int32_t((X + 34) * 3.92), 0, 255);
  v = std::clamp(int32_t((Y + 51) * 2.55), 0, 255);
}

void PhongTex() {
  for (int i = 1; i <= 31; ++i) {
    pal[3 * i] = uint8_t(1.5 * i);
    pal[3 * i + 1] = 0;
    pal[3 * i + 2] = 0;
  }
  VGA_setpalblock(pal, 1, 31);
  GFX_loadpcx(build_fname("tex.pcx"), pal);
  VGA_setpalblock(pal, 64, 127);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) texmap[x * 256 + y] = getpixel(x, y);

  // Two objects in the file, drawn as one.
  load_mesh("zorbel.8", {{410, 718}, {78, 88}});
  constexpr int nv = 488, nf = 806;
  timer = 0;
  scale_vertices(0, nv, 20.0f);
  for (int k = 0; k < nv; ++k) phongtex_uv(point1[k].x, point1[k].y, p[k].u, p[k].v);

  phiz = 0;
  phiy = 0;
  int32_t row = 490, flag = 0;
  pos1 = 0;
  pos = 0;
  // The light's z component changes sign here and stays so for the rest of
  // the show.
  light.z = int32_t((int64_t(light.z) * -65536) >> 16);
  phix = 192;
  int32_t cy = 240;
  int g = 0;

  while (key_table[1] == 0) {
    if (g < 20) {
      scale_vertices(0, nv, float(g));
      g += 1;
    }
    GFX_copyarea(0, 0, 640, 480, 0, 0, 530);
    caption_motion(row, flag, "PHONG-MAPPING (REAL COLOR)");
    Calrotymat(0, roty);
    Calrotxmat(phix, rotx);
    Calrotzmat(191, rotz);
    transform_vertices(0, nv);
    int count = face_pass(0, nf);
    vertex_normal_pass(0, nv, 0, nf);
    quicksort(0, count - 1);
    shade_phong(count);
    for (int i = 0; i < count; ++i) {
      const facerec& f = facelist[indx[i].face];
      const vertexrec &a = p[f.a], &b = p[f.b], &c = p[f.c];
      PhongTex_Triangle(a, b, c, 320, cy, a.u, a.v, b.u, b.v, c.u, c.v, f.ca, f.cb, f.cc, 0);
    }
    GFX_show();

    if (timer < 175) {
      if (pos1 == 0) {
        phix = uint8_t(phix - 2);
        pos += 1;
      } else {
        phix = uint8_t(phix + 2);
        pos -= 1;
      }
    }
    timer += 1;
    if (timer > 175) cy += 5;
    if (pos > 32) pos1 = 1;
    if (pos < -32) pos1 = 0;
    if (cy >= 600) break;
  }
}
