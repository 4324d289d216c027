// The Phong-mapping part: tex.pcx projected flat onto zorbel.8 from the
// front, with Phong highlights added to the texels; the object grows out of
// a point, rocks about the x axis and sinks out at the bottom.
#include <algorithm>

#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/mesh.h"
#include "engine/object.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "input/multikey.h"
#include "parts/common.h"
#include "parts/partcalc.h"
#include "parts/parts.h"

void phongtex_uv(int32_t X, int32_t Y, int32_t& u, int32_t& v) {
  // QUIRK: 2.55 is the double just below it, so 100 x 2.55 truncates to 254,
  // and every coordinate is that product truncated. The
  // texel lookup has no bounds of its own: a vertex outside the mapped box
  // is held at the texture's edge rather than reading past it. The edge is
  // applied before the truncation, which is the same for values inside it,
  // so that a damaged mesh's far-off vertex converts a value in range.
  u = int32_t(std::clamp((double(X) + 34) * 3.92, 0.0, 255.0));
  v = int32_t(std::clamp((double(Y) + 51) * 2.55, 0.0, 255.0));
}

// Both objects of zorbel.8 as one.
static constexpr object3d mesh{0, 488, 0, 806};

void PhongTex() {
  set_ramp(1, 31, [](int i) { return rgb{int(1.5 * i), 0, 0}; });
  VGA_setpalblock(pal, 1, 31);
  load_texture("tex.pcx", 64, 127);

  load_mesh("zorbel.8", {{410, 718}, {78, 88}});
  timer = 0;
  scale_vertices(0, mesh.nverts, 20.0f);
  for (int k = 0; k < mesh.nverts; ++k) phongtex_uv(point1[k].x, point1[k].y, p[k].u, p[k].v);

  phiz = 0;
  phiy = 0;
  int32_t row = 490, flag = 0;
  pos1 = 0;
  pos = 0;
  // QUIRK: the light's z component changes sign here (the light now comes
  // from behind the object, which is lit from the back), and it is not
  // undone when the part ends.
  light.z = int32_t((int64_t(light.z) * -65536) >> 16);
  phix = 192;
  int32_t cy = 240;
  int g = 0;

  while (key_table[key_escape] == 0) {
    // Grows out of a point over the first 20 frames.
    if (g < 20) {
      scale_vertices(0, mesh.nverts, float(g));
      g += 1;
    }
    band_and_caption(row, flag, "PHONG-MAPPING (REAL COLOR)");
    set_rotation({.y = 0, .x = phix, .z = 191});
    PhongTex_faces(object_pass(mesh, {shading::phong}), 320, cy, 0);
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
