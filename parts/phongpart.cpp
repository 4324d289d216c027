// Phong shading: the largest mesh, in shades of blue, tumbling over the
// gradient background; after 100 frames it sinks out at the bottom.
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

void PhongPart() {
  load_mesh("zorbel.6", {{935, 1762}, {228, 348}});
  timer = 0;
  scale_vertices(0, 1163, 20.0f);
  // Entries 32 to 107: black to light blue.
  for (int k = 0; k <= 75; ++k) {
    pal[(32 + k) * 3] = 0;
    pal[(32 + k) * 3 + 1] = uint8_t(k / 2);
    pal[(32 + k) * 3 + 2] = uint8_t(k < 63 ? k : 63);
  }
  VGA_setpalblock(pal, 32, 107);
  // Only for the caption colours in its last two entries; the picture
  // itself is wiped with the page.
  GFX_loadpcx("font24.dat", pal);
  VGA_setpalblock(pal, 254, 255);
  GFX_wipepage(0);
  // The background band; its palette is replaced by a blue gradient.
  GFX_setdrawpage(0, 0, 530);
  GFX_loadpcx(build_fname("screen3.pcx"), pal);
  for (int i = 1; i <= 31; ++i) {
    pal[i * 3] = 0;
    pal[i * 3 + 1] = uint8_t(i / 2);
    pal[i * 3 + 2] = uint8_t(i);
  }
  VGA_setpalblock(pal, 1, 31);
  GFX_setdrawpage(0, 0, 0);
  phiy = 127;
  timer = 0;
  pos = 0;
  int32_t row = 490, cy = 260;
  while (key_table[1] == 0) {
    GFX_copyarea(0, 0, 640, 480, 0, 0, 530);
    caption_motion(row, pos, "PHONG-SHADING");
    Calrotymat(phiy, roty);
    Calrotxmat(phix, rotx);
    Calrotzmat(phiz, rotz);
    transform_vertices(0, 1163);
    int count = face_pass(0, 2110);
    vertex_normal_pass(0, 1163, 0, 2110);
    quicksort(0, count - 1);
    shade_phong(count);
    for (int i = 0; i < count; ++i) {
      const facerec& f = facelist[indx[i].face];
      Phong_tria(p[f.a], p[f.b], p[f.c], f.ca, f.cb, f.cc, 320, cy);
    }
    ++timer;
    if (timer > 100) cy += 4;
    GFX_show();
    phix += 4;
    phiz += 4;
    if (phiy == 255) phiy = 0;
    if (cy >= 560) break;
  }
}
