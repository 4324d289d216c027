#include "gfx/gfxengin.h"

#include "gfx/gfxvesa.h"
#include "platform/run/exit.h"
#include "platform/run/run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

pagerec GFX_pagedata[3];

uint8_t* DRAWP_ADR;
int32_t DRAWP_XSIZE, DRAWP_YSIZE;
uint8_t* DRAWP_WADR;

uint8_t* viewp0_adr;
int32_t viewp0_xsize, viewp0_ysize;
uint8_t* viewp1_adr;
int32_t viewp1_xsize, viewp1_ysize;
uint8_t* viewp2_adr;
int32_t viewp2_xsize, viewp2_ysize;
uint8_t viewpage_nr;

static void (*show_routine)() = nullptr;

static pagerec& page_of(uint8_t page) { return GFX_pagedata[page == 0 ? 0 : page == 1 ? 1 : 2]; }

static uint8_t* page_memory(int32_t xsize, int32_t ysize) {
  // 16 spare bytes behind the last row, as the fillers and decoders expect.
  size_t bytes = size_t(xsize > 0 ? xsize : 0) * size_t(ysize > 0 ? ysize : 0) + 16;
  uint8_t* m = static_cast<uint8_t*>(std::calloc(bytes, 1));
  if (!m) sys_out_of_memory();
  return m;
}

void GFX_init(int32_t xsize0, int32_t ysize0, int32_t xsize1, int32_t ysize1) {
  // Pages live to the end of the run; a second GFX_init (tests) reuses nothing.
  GFX_pagedata[0] = {page_memory(xsize0, ysize0), xsize0, ysize0};
  GFX_pagedata[1] = {page_memory(xsize1, ysize1), xsize1, ysize1};
  GFX_setdrawpage(1, 0, 0);
  GFX_wipepage(0);
  GFX_setviewpage(1, 0, 0);
  GFX_setdrawpage(0, 0, 0);
  GFX_wipepage(0);
  GFX_setviewpage(0, 0, 0);
  GFX_setshow(VGA_show_viewp);
}

void GFX_setdrawpage(uint8_t page, int32_t x, int32_t y) {
  pagerec& p = page_of(page);
  DRAWP_XSIZE = p.xsize;
  DRAWP_YSIZE = p.ysize;
  DRAWP_ADR = p.adr;
  DRAWP_WADR = p.adr + (intptr_t(y) * p.xsize + x);
}

void GFX_setviewpage(uint8_t page, int32_t x, int32_t y) {
  viewpage_nr = page;
  pagerec& p = page_of(page);
  uint8_t* a = p.adr + (intptr_t(y) * p.xsize + x);
  if (page == 0) {
    viewp0_adr = a;
    viewp0_xsize = p.xsize;
    viewp0_ysize = p.ysize;
  } else if (page == 1) {
    viewp1_adr = a;
    viewp1_xsize = p.xsize;
    viewp1_ysize = p.ysize;
  } else {
    viewp2_adr = a;
    viewp2_xsize = p.xsize;
    viewp2_ysize = p.ysize;
  }
}

// Rows are filled and copied top to bottom, each left to right; within a row
// the byte/word/dword split of the library's moves gives the same bytes as
// a plain block move for every rectangle the show uses.
void GFX_wipepage(uint8_t colour) {
  if (DRAWP_ADR) std::memset(DRAWP_ADR, colour, size_t(DRAWP_XSIZE) * size_t(DRAWP_YSIZE));
}

void GFX_wipearea(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
  if (w <= 0 || h <= 0) return;
  for (int32_t r = 0; r < h; ++r) std::memset(DRAWP_WADR + intptr_t(y + r) * DRAWP_XSIZE + x, colour, size_t(w));
}

void GFX_copyarea(int32_t dx, int32_t dy, int32_t w, int32_t h, uint8_t srcpage, int32_t sx, int32_t sy) {
  if (w <= 0 || h <= 0) return;
  pagerec& s = page_of(srcpage);
  uint8_t* const dst = DRAWP_WADR + intptr_t(dy) * DRAWP_XSIZE + dx;
  const uint8_t* const src = s.adr + intptr_t(sy) * s.xsize + sx;
  // Full rows on both sides are one run of bytes; copied top to bottom they
  // give what one block move gives, unless the destination overlaps the
  // source from below (then the rows read bytes already overwritten).
  const uintptr_t d = reinterpret_cast<uintptr_t>(dst), f = reinterpret_cast<uintptr_t>(src);
  if (w == DRAWP_XSIZE && w == s.xsize && (d <= f || d >= f + uintptr_t(w) * uintptr_t(h))) {
    std::memmove(dst, src, size_t(w) * size_t(h));
    return;
  }
  for (int32_t r = 0; r < h; ++r)
    std::memmove(DRAWP_WADR + intptr_t(dy + r) * DRAWP_XSIZE + dx, s.adr + intptr_t(sy + r) * s.xsize + sx, size_t(w));
}

void GFX_setshow(void (*routine)()) { show_routine = routine; }

void GFX_viewinfo(int* page, int* x, int* y) {
  uint8_t nr = viewpage_nr == 1 ? 1 : viewpage_nr == 0 ? 0 : 2;
  uint8_t* a = nr == 0 ? viewp0_adr : nr == 1 ? viewp1_adr : viewp2_adr;
  pagerec& p = GFX_pagedata[nr];
  long off = (a && p.adr) ? long(a - p.adr) : 0;
  *page = nr;
  *x = p.xsize > 0 ? int(off % p.xsize) : 0;
  *y = p.xsize > 0 ? int(off / p.xsize) : 0;
}

void GFX_show() {
  if (show_routine) show_routine();
  int page, x, y;
  GFX_viewinfo(&page, &x, &y);
  run_frame_presented(page, x, y);
}
