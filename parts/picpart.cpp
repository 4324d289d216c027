// The picture part: screen4.pcx drops into view and bounces until it
// rests. Nothing is redrawn: only the view origin moves, driven by a falling
// body in single precision.
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "gfx/pcx.h"
#include "parts/partcalc.h"
#include "parts/parts.h"
#include "platform/run/datadir.h"

// Truncation toward zero: the slight dips below 0 at each landing show
// row 0, never a row before the page.
int32_t fall_row(const fallstate& s) { return int32_t(s.y); }

void fall_step(fallstate& s) {
  s.y = s.y - s.v;
  s.v = float(double(s.v) + 0.05);
  if (s.y <= 0) s.v = s.v * -0.5f;
}

void PicPart() {
  GFX_setdrawpage(0, 0, 0);
  GFX_wipepage(0);
  GFX_loadpcx(build_fname("screen4.pcx"), pal);
  VGA_setpalblock(pal, 0, 255);
  fallstate s = fall_start;
  timer = 0;

  // QUIRK: no Escape test: the picture always completes its fall.
  while (timer++ < 580) {
    GFX_setviewpage(0, 0, fall_row(s));
    fall_step(s);
    GFX_show();
  }
}
