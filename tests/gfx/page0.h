// Page 0 lent to memory of a test's own: the show's page 0 and the draw
// page come back when the object goes, before that memory is freed if the
// object is declared first.
#pragma once
#include <cstdint>

#include "gfx/gfxengin.h"
#include "tests/support/restore.h"

namespace pcxtest {

struct borrowed_page0 {
  support::Restore<pagerec> page0{GFX_pagedata[0]};
  support::Restore<uint8_t*> draw_adr{DRAWP_ADR}, draw_wadr{DRAWP_WADR};
  support::Restore<int32_t> draw_xsize{DRAWP_XSIZE}, draw_ysize{DRAWP_YSIZE};
  // Page 0 at mem, xsize x ysize, with the draw window at (ox, oy).
  void lend(uint8_t* mem, int32_t xsize, int32_t ysize, int32_t ox = 0, int32_t oy = 0) {
    GFX_pagedata[0] = {mem, xsize, ysize};
    GFX_setdrawpage(0, ox, oy);
  }
};

}  // namespace pcxtest
