// The title: two environment-mapped objects turning in opposite directions
// over the title picture, 40 frames each presented twice, then a held frame.
#include "driver/font.h"
#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/pipeline.h"
#include "gfx/gfx_tool.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "input/multikey.h"
#include "parts/parts.h"
#include "platform/run/clock.h"
#include "platform/run/datadir.h"

// One object of zorbel.3 turned about y by angle, with its own visible
// list, mapped with texture 0 as a reflection of the normals' direction.
static void env_object(uint8_t angle, int firstvert, int nverts, int firstface, int nfaces, int cx) {
  Calrotymat(angle, roty);
  Calrotxmat(0, rotx);
  Calrotzmat(0, rotz);
  transform_vertices(firstvert, nverts);
  int count = face_pass(firstface, nfaces);
  vertex_normal_pass(firstvert, nverts, firstface, nfaces);
  quicksort(0, count - 1);
  shade_env(count, 128);
  for (int i = 0; i < count; ++i) {
    const facerec& f = facelist[indx[i].face];
    Texture_triangle(p[f.a], p[f.b], p[f.c], cx, 200, f.ua, f.va, f.ub, f.vb, f.uc, f.vc, 0);
  }
}

void title() {
  GFX_wipepage(0);
  // The title picture is the background band; colours 0 to 127.
  GFX_setdrawpage(0, 0, 530);
  GFX_loadpcx(build_fname("title.pcx"), pal);
  VGA_setpalblock(pal, 0, 127);
  GFX_setdrawpage(0, 0, 0);
  load_mesh("zorbel.3", {{24, 44}, {52, 104}});
  timer = 0;
  scale_vertices(0, 76, 100.0f);
  // The reflection map goes through the visible band, which is overwritten
  // before anything is presented; colours 128 to 255.
  GFX_loadpcx(build_fname("tex1.pcx"), pal);
  VGA_setpalblock(pal, 128, 255);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) texmap[x * 256 + y] = getpixel(x, y);
  phiy = 64;
  phiy1 = 192;
  timer = 0;
  while (timer++ < 40 && key_table[1] == 0) {
    GFX_copyarea(0, 0, 640, 480, 0, 0, 530);
    env_object(phiy, 0, 24, 0, 44, 360);
    env_object(phiy1, 24, 52, 44, 104, 280);
    GFX_show();
    phiy += 2;
    phiy1 -= 2;
    GFX_show();
  }
  // Also after Escape: the last frame stays for three seconds.
  delay(3000);
}
