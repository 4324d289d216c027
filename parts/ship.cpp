// The Gouraud-shaded galleon: grows to full size while it turns, stops
// turning after 177 frames and slides out to the right.
#include "driver/font.h"
#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "input/multikey.h"
#include "parts/parts.h"
#include "platform/run/datadir.h"

void ship() {
  // Hull, then masts and sails: one object of 400 vertices and 688 faces.
  load_mesh("zorbel.4", {{116, 184}, {284, 504}});
  // Entries 32 to 107: black through red and orange to yellow-orange.
  for (int k = 0; k <= 75; ++k) {
    pal[(32 + k) * 3] = uint8_t(k < 63 ? k : 63);
    pal[(32 + k) * 3 + 1] = uint8_t(k / 2);
    pal[(32 + k) * 3 + 2] = 0;
  }
  // Entries 1 to 31 recolour the background band left by the metal part.
  for (int i = 1; i <= 31; ++i) {
    pal[i * 3] = 0;
    pal[i * 3 + 1] = uint8_t(2 * i / 3);
    pal[i * 3 + 2] = uint8_t(3 * i / 2);
  }
  VGA_setpalblock(pal, 1, 107);
  phiy = 127;
  timer = 0;
  pos = 0;
  int32_t row = 490, k = 5, cx = 320;
  while (key_table[1] == 0) {
    GFX_copyarea(0, 0, 640, 480, 0, 0, 530);
    caption_motion(row, pos, "3146 VERTICES", "GOURAUD SHADED GALEON");
    if (k < 30) {
      // Grows by one unit of scale a frame up to 29.
      scale_vertices(0, 400, float(k));
      ++k;
    }
    Calrotymat(0, roty);
    Calrotxmat(200, rotx);
    Calrotzmat(phiy, rotz);
    transform_vertices(0, 400);
    int count = face_pass(0, 688);
    vertex_normal_pass(0, 400, 0, 688);
    quicksort(0, count - 1);
    shade_intensity(count, 75);
    for (int i = 0; i < count; ++i) {
      const facerec& f = facelist[indx[i].face];
      Gouraudtria(p[f.a], p[f.b], p[f.c], f.ca + 32, f.cb + 32, f.cc + 32, cx, 320);
    }
    ++timer;
    if (timer < 178) phiy += 4;
    if (timer >= 178) cx += 4;
    GFX_show();
    if (phiy == 255) phiy = 0;
    if (cx >= 760) break;
  }
}
