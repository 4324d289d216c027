// The bump-mapping part: zorbel.9 with bump.pcx wrapped around it by
// spherical coordinates, Phong-lit through the bump filler; it slides in
// from the left, rests, and slides out to the right.
#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/mesh.h"
#include "engine/object.h"
#include "engine/pipeline.h"
#include "gfx/font.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "gfx/pcx.h"
#include "input/multikey.h"
#include "parts/common.h"
#include "parts/partcalc.h"
#include "parts/parts.h"
#include "platform/run/datadir.h"

// The whole of zorbel.9.
static constexpr object3d mesh{0, 156, 0, 296};

void BumpPart() {
  load_band("screen3.pcx", 1, 31, [](int i) { return rgb{0, 3 * i / 2, 2 * i / 3}; });
  // The bump map: 128 x 128 heights in buf.
  GFX_loadpcx(build_fname("bump.pcx"), pal);
  grab_texture(buf, 128);

  load_mesh("zorbel.9", {{156, 296}});
  timer = 0;
  scale_vertices(0, mesh.nverts, 35.0f);
  // Spherical coordinates into the bump map, fixed to the object.
  for (int i = 0; i < mesh.nverts; ++i) sphere_uv(point1[i].x, point1[i].y, point1[i].z, 127.0, p[i].u, p[i].v);

  // The object's ramp: black through purple to pink.
  set_ramp(32, 107, [](int i) {
    const int k = i - 32;
    return k < 64 ? rgb{k, 0, k / 2} : rgb{63, 2 * (k - 64), k - 32};
  });
  VGA_setpalblock(pal, 32, 107);
  GFX_loadpcx("font24.dat", pal);
  VGA_setpalblock(pal, 254, 255);
  GFX_wipearea(0, 0, 640, 480, 0);

  phiz = phiy = phix = 0;
  int32_t row = 490;
  timer = 0;
  pos = 0;
  int32_t cx = -120;

  while (key_table[key_escape] == 0) {
    band_and_caption(row, pos, "BUMP-MAPPING");
    set_rotation({.y = phiy, .x = phix, .z = phiz});
    Bump_faces(object_pass(mesh, {shading::phong}), cx, 240);
    GFX_show();

    phix = uint8_t(phix + 2);
    phiz = uint8_t(phiz + 2);
    timer += 1;
    if (timer < 80) cx += 6;
    if (timer > 120) cx += 6;
    if (cx >= 800) break;
  }
}
