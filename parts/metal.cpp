// Metal shading: a ring mapped with a brushed-metal reflection drops in from
// above, hovers while it tumbles, and sinks out at the bottom.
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

// The whole of zorbel.7.
static constexpr object3d mesh{0, 220, 0, 440};

void quillonmetal() {
  // The background band; the picture's own palette is not sent.
  load_band("screen3.pcx", 1, 31, [](int i) { return rgb{i / 2, 0, int(i * 1.25)}; });
  load_mesh("zorbel.7", {{220, 440}});
  timer = 0;
  scale_vertices(0, mesh.nverts, 20.0f);
  load_texture("tex2.pcx", 64, 127);
  phiy = 64;
  int32_t cy = -100, row = 490;
  timer = 0;
  pos = 0;
  // phix goes on from the parts before; it is even, so never 255. QUIRK: so
  // the part has no angle guard.
  while (key_table[key_escape] == 0) {
    band_and_caption(row, pos, "METAL-SHADING");
    set_rotation({.y = phiy, .x = phix, .z = 0});
    Texture_faces(object_pass(mesh, {shading::env, 128}), 360, cy, 0);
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
