#include "driver/show_state.h"

#include "engine/fill.h"
#include "engine/pipeline.h"
#include "gfx/font.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvesa.h"
#include "gfx/gfxvgafx.h"
#include "platform/machine/dos.h"
#include "platform/machine/vesa.h"
#include "platform/run/snapshot.h"

#include <functional>
#include <type_traits>

// Bytes kept for the whole run.
template <class T>
static void keep(T& v) {
  static_assert(std::is_trivially_copyable_v<T>);
  snapshot_keep(&v, sizeof v);
}

template <class T, class... More>
static void keep(T& v, More&... more) {
  keep(v);
  keep(more...);
}

// The pages' memory: where GFX_init put it, as big as it made it.
static std::function<void()> take_pages() {
  std::vector<std::function<void()>> parts;
  for (pagerec& pg : GFX_pagedata)
    if (pg.adr) parts.push_back(snapshot_bytes(pg.adr, size_t(pg.xsize) * size_t(pg.ysize) + 16));
  return [parts] {
    for (const auto& put_back : parts) put_back();
  };
}

void show_state_keep() {
  // The tables computed at start-up (sines, shades, the font's glyphs) stay
  // as they are; what the steps change is kept.
  keep(GFX_pagedata, DRAWP_ADR, DRAWP_XSIZE, DRAWP_YSIZE, DRAWP_WADR);
  keep(viewp0_adr, viewp0_xsize, viewp0_ysize, viewp1_adr, viewp1_xsize, viewp1_ysize);
  keep(viewp2_adr, viewp2_xsize, viewp2_ysize, viewpage_nr);
  keep(vesa_bytes_per_line, vesa_bank_shift, vesa_window_nr, vesa_cur_bank, pal);
  keep(tst, point1, point, point2, p, p1, facelist, norms, gnorm, indx, light);
  keep(phix, phiy, phiz, phix1, phiy1, phiz1, rotx, roty, rotz, rotx1, roty1, rotz1);
  keep(timer, pos, pos1, texmap, rndm, buf);
  snapshot_keep_taken(take_pages);
  // The emulated machine: memory, vectors, ports, and the adapter's video
  // memory and registers.
  for (const dos_state_range& r : dos_state_ranges()) snapshot_keep(r.at, r.bytes);
  snapshot_keep_taken([] { return snapshot_value(vesa()); });
  // The key table is not the show's but the keyboard's: it stays as the
  // keys are (platform/run/events.h lets Escape go for a seek's run).
}
