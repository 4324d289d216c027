// The title: two environment-mapped objects turning in opposite directions
// over the title picture, 40 frames each presented twice, then a held frame.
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
#include "platform/run/clock.h"

// The two objects of zorbel.3.
static constexpr object3d object_a{0, 24, 0, 44}, object_b{24, 52, 44, 104};

// One object turned about y by angle, with its own visible list, mapped
// with texture 0 as a reflection of the normals' direction.
static void env_object(const object3d& o, uint8_t angle, int cx) {
  set_rotation({.y = angle, .x = 0, .z = 0});
  Texture_faces(object_pass(o, {shading::env, 128}), cx, 200, 0);
}

void title() {
  GFX_wipepage(0);
  // The title picture is the background band; colours 0 to 127.
  load_band("title.pcx", 0, 127);
  load_mesh("zorbel.3", {{24, 44}, {52, 104}});
  timer = 0;
  scale_vertices(0, 76, 100.0f);
  // The reflection map goes through the visible band, which is overwritten
  // before anything is presented; colours 128 to 255.
  load_texture("tex1.pcx", 128, 255);
  phiy = 64;
  phiy1 = 192;
  timer = 0;
  while (timer++ < 40 && key_table[key_escape] == 0) {
    restore_band();
    env_object(object_a, phiy, 360);
    env_object(object_b, phiy1, 280);
    GFX_show();
    phiy += 2;
    phiy1 -= 2;
    // QUIRK: every frame is presented twice, which sets the part's pace.
    GFX_show();
  }
  // QUIRK: also after Escape the last frame stays for three seconds.
  delay(3000);
}
