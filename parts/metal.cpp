// Metal shading: a ring mapped with a brushed-metal reflection drops in from
// above, hovers while it tumbles, and sinks out at the bottom.
#include "driver/font.h"
#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/pipeline.h"
#include "gfx/gfx_tool.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "input/multikey.h"
#include "parts/parts.h"
#include "platform/run/datadir.h"

void quillonmetal() {
  // The background band; the picture's own palette is not sent.
  GFX_setdrawpage(0, 0, 530);
  GFX_loadpcx(build_fname("screen3.pcx"), pal);
  for (int i = 1; i <= 31; ++i) {
    pal[i * 3] = uint8_t(i / 2);
    pal[i * 3 + 1] = 0;
    pal[i * 3 + 2] = uint8_t(i * 1.25);
  }
  VGA_setpalblock(pal, 1, 31);
  GFX_setdrawpage(0, 0, 0);
  load_mesh("zorbel.7", {{220, 440}});
  timer = 0;
  scale_vertices(0, 220, 20.0f);
  GFX_loadpcx(build_fname("tex2.pcx"), pal);
  VGA_setpalblock(pal, 64, 127);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) texmap[x * 256 + y] = getpixel(x, y);
  phiy = 64;
  int32_t cy = -100, row = 490;
  timer = 0;
  pos = 0;
  // phix goes on from the parts before; it is even, so never 255.
  while (key_table[1] == 0) {
    GFX_copyarea(0, 0, 640, 480, 0, 0, 530);
    caption_motion(row, pos, "METAL-SHADING");
    Calrotymat(phiy, roty);
    Calrotxmat(phix, rotx);
    Calrotzmat(0, rotz);
    transform_vertices(0, 220);
    int count = face_pass(0, 440);
    vertex_normal_pass(0, 220, 0, 440);
    quicksort(0, count - 1);
    shade_env(count, 128);
    for (int i = 0; i < count; ++i) {
      const facerec& f = facelist[indx[i].face];
      Texture_triangle(p[f.a], p[f.b], p[f.c], 360, cy, f.ua, f.va, f.ub, f.vb, f.uc, f.vc, 0);
    }
    GFX_show();
    // Down from above for 90 frames, hover, then down and out.
    if (timer < 90) cy += 4;
    ++timer;
    if (timer > 160) cy += 4;
    phiy += 2;
    phix += 2;
    if (cy >= 600) break;
  }
}
