// The texture-morph part: one square textured with tex3.pcx through the
// wave filler, spinning in the screen plane while it approaches, waits close
// up and recedes; the wave amplitude swings between -160 and 160.
#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/object.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "input/multikey.h"
#include "parts/common.h"
#include "parts/parts.h"

void TexMorph() {
  set_ramp(1, 31, [](int i) { return rgb{i, i, i}; });
  VGA_setpalblock(pal, 1, 31);
  load_texture("tex3.pcx", 64, 253);

  int32_t z = -240;
  point1[0] = {-80, -80, z};
  point1[1] = {80, -80, z};
  point1[2] = {-80, 80, z};
  point1[3] = {80, 80, z};
  pos1 = 0;
  timer = 0;
  pos = 0;
  rndm = 160;
  phiy = phiz = phix = 0;
  int32_t row = 490;

  while (key_table[key_escape] == 0) {
    band_and_caption(row, pos, "MORPHING-MAPPING");
    set_rotation({.y = phiy, .x = phix, .z = phiz});
    transform_vertices(0, 4);
    mTextureFace(p[0], p[1], p[2], p[3], 320, 240, 0, 0, 255, 0, 0, 255, 255, 255);
    GFX_show();

    if (pos1 == 0)
      rndm -= 4;
    else
      rndm += 4;
    if (rndm <= -160) pos1 = 1;
    if (rndm >= 160) pos1 = 0;

    // Fly in to 50, wait there for 100 frames, then recede.
    if (z < 50 && timer == 0) z += 1;
    if (z >= 50) timer += 1;
    if (timer > 100) z -= 3;
    for (int k = 0; k < 4; ++k) point1[k].z = z;

    phiz = uint8_t(phiz + 2);
    if (z <= -700) break;
  }
}
