// Phong shading: the largest mesh, in shades of blue, tumbling over the
// gradient background; after 100 frames it sinks out at the bottom.
#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/mesh.h"
#include "engine/object.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "gfx/pcx.h"
#include "input/multikey.h"
#include "parts/common.h"
#include "parts/parts.h"

// Both objects of zorbel.6 as one.
static constexpr object3d mesh{0, 1163, 0, 2110};

void PhongPart() {
  load_mesh("zorbel.6", {{935, 1762}, {228, 348}});
  timer = 0;
  scale_vertices(0, mesh.nverts, 20.0f);
  // Entries 32 to 107: black to light blue.
  set_ramp(32, 107, [](int i) {
    const int k = i - 32;
    return rgb{0, k / 2, k < 63 ? k : 63};
  });
  VGA_setpalblock(pal, 32, 107);
  // Only for the caption colours in its last two entries; the picture
  // itself is wiped with the page.
  GFX_loadpcx("font24.dat", pal);
  VGA_setpalblock(pal, 254, 255);
  GFX_wipepage(0);
  // The background band; its palette is replaced by a blue gradient.
  load_band("screen3.pcx", 1, 31, [](int i) { return rgb{0, i / 2, i}; });
  phiy = 127;
  timer = 0;
  pos = 0;
  int32_t row = 490, cy = 260;
  while (key_table[key_escape] == 0) {
    band_and_caption(row, pos, "PHONG-SHADING");
    set_rotation({.y = phiy, .x = phix, .z = phiz});
    Phong_faces(object_pass(mesh, {shading::phong}), 320, cy);
    ++timer;
    if (timer > 100) cy += 4;
    GFX_show();
    // QUIRK: phix and phiz are not reset at the start: they go on from what
    // the parts before left, so the tumble depends on the show's order.
    phix += 4;
    phiz += 4;
    if (phiy == 255) phiy = 0;
    if (cy >= 560) break;
  }
}
