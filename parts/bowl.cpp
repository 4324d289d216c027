// The Gouraud-mapping bowl: tex.pcx wrapped around zorbel.5 by latitude and
// longitude, fixed to the object; plain texture first, shaded from frame 150.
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

// The whole of zorbel.5.
static constexpr object3d mesh{0, 160, 0, 228};

void bowl() {
  load_mesh("zorbel.5", {{160, 228}});
  timer = 0;
  scale_vertices(0, mesh.nverts, 60.0f);
  // Latitude and longitude, fixed to the object.
  for (int k = 0; k < mesh.nverts; ++k) sphere_uv(point1[k].x, point1[k].y, point1[k].z, 255.0, p[k].u, p[k].v);
  load_texture("tex.pcx", 64, 127);

  timer = 0;
  int32_t cy = 600;
  int32_t row = 490;
  pos = 0;

  while (key_table[key_escape] == 0) {
    band_and_caption(row, pos, "GOURAUD-MAPPING (REAL COLOR)");
    // QUIRK: phiy turns the bowl about z (the y matrix is built for 0), and
    // neither angle is set at the start: both go on from the part before.
    // Corners on both sides of the longitude seam are interpolated across
    // the whole texture; the seam's streak is part of the picture.
    draw_object(mesh, {.y = 0, .x = phix, .z = phiy}, {shading::intensity, 31},
                [cy](auto& f, auto& a, auto& b, auto& c) {
                  if (timer < 150)
                    Texture_triangle(a, b, c, 320, cy, a.u, a.v, b.u, b.v, c.u, c.v, 0);
                  else
                    GorTex_triangle(a, b, c, 320, cy, a.u, a.v, b.u, b.v, c.u, c.v, f.ca, f.cb, f.cc, 0);
                });
    GFX_show();

    phiy = uint8_t(phiy + 4);
    phix = uint8_t(phix + 2);
    if (timer < 90) cy -= 4;
    if (timer > 210) cy += 4;
    if (phiy == 255) phiy = 0;
    timer += 1;
    if (timer >= 300) break;
  }
}
