// The Gouraud-shaded galleon: grows to full size while it turns, stops
// turning after 177 frames and slides out to the right.
#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/mesh.h"
#include "engine/object.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "input/multikey.h"
#include "parts/common.h"
#include "parts/parts.h"

// Hull, then masts and sails: one object of 400 vertices and 688 faces.
static constexpr object3d mesh{0, 400, 0, 688};

void ship() {
  load_mesh("zorbel.4", {{116, 184}, {284, 504}});
  orange_ramp();
  // QUIRK: the part loads no background: entries 1 to 31 recolour the band
  // the metal part left (screen3.pcx), so its picture shows in this part's
  // colours.
  set_ramp(1, 31, [](int i) { return rgb{0, 2 * i / 3, 3 * i / 2}; });
  VGA_setpalblock(pal, 1, 107);
  phiy = 127;
  timer = 0;
  pos = 0;
  int32_t row = 490, k = 5, cx = 320;
  while (key_table[key_escape] == 0) {
    // QUIRK: "GALEON" is the caption's own spelling.
    band_and_caption(row, pos, "3146 VERTICES", "GOURAUD SHADED GALEON");
    if (k < 30) {
      // Grows by one unit of scale a frame up to 29.
      scale_vertices(0, mesh.nverts, float(k));
      ++k;
    }
    // The intensity 0 to 75 picks an entry of the ramp from 32.
    set_rotation({.y = 0, .x = 200, .z = phiy});
    Gouraud_faces(object_pass(mesh, {shading::intensity, 75}), cx, 320, 32);
    ++timer;
    if (timer < 178) phiy += 4;
    if (timer >= 178) cx += 4;
    GFX_show();
    if (phiy == 255) phiy = 0;
    if (cx >= 760) break;
  }
}
