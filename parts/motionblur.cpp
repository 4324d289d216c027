// The motion-blur part: a stick figure waving its arms, drawn into the
// integer buffer buf at full intensity each frame; every shown cell fades by
// 4 per frame, so moving lines leave a trail of 16 frames.
#include "engine/pipeline.h"
#include "gfx/font.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "input/multikey.h"
#include "parts/common.h"
#include "parts/partcalc.h"
#include "parts/parts.h"

void blur_figure(int32_t ay) {
  Circle1(127, 40, 20, 63);
  line(127, 60, 127, 120, 63);
  line(127, 120, 100, 160, 63);
  line(127, 120, 154, 160, 63);
  line(127, 80, 100, ay, 63);
  line(127, 80, 154, ay, 63);
}

void blur_show() {
  // A cell that has dropped to -1 is neither shown nor lowered again until
  // the figure covers it.
  //
  // Every cell writes its own pixel and changes only itself, so the cells are
  // taken in the order they lie in memory (column by column, x outer): the
  // same pixels and cells as row by row, without a 1 KB stride per cell. Runs
  // of cells that show nothing are passed over four at a time.
  uint8_t* const window = DRAWP_WADR;
  const intptr_t stride = DRAWP_XSIZE;
  for (int x = 0; x < 256; ++x) {
    int32_t* const col = &buf[x * 256];
    uint8_t* const px = window + 113 * stride + (x + 193);
    for (int y = 0; y < 256; y += 4) {
      if ((col[y] > 0) | (col[y + 1] > 0) | (col[y + 2] > 0) | (col[y + 3] > 0)) {
        for (int k = y; k < y + 4; ++k) {
          int32_t& c = col[k];
          if (c > 0) {
            px[k * stride] = uint8_t(c);
            c -= 4;
          }
        }
      }
    }
  }
}

void MotionBlur() {
  for (int32_t& c : buf) c = 0;
  set_ramp(0, 63, [](int i) { return rgb{i, i, i}; });
  VGA_setpalblock(pal, 0, 63);
  blur_figure(120);

  int32_t ay = 120;
  pos = 0;
  pos1 = 0;
  timer = 0;
  int32_t row = 490;

  while (timer++ < 250 && key_table[key_escape] == 0) {
    GFX_wipearea(0, 0, 640, 480, 0);
    caption_motion(row, pos1, "MOTION-BLUR");
    blur_figure(ay);
    blur_show();
    GFX_show();

    if (pos == 0)
      ay -= 1;
    else
      ay += 1;
    if (ay < 40) pos = 1;
    if (ay > 120) pos = 0;
  }
}
