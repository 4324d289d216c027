// Pages in memory, the draw and view windows, block operations and the
// presentation of the view window.
#pragma once
#include <cstdint>

struct pagerec {
  uint8_t* adr;   // row 0, column 0
  int32_t xsize;  // width, also the distance between rows
  int32_t ysize;  // rows
};
extern pagerec GFX_pagedata[3];

extern uint8_t* DRAWP_ADR;
extern int32_t DRAWP_XSIZE, DRAWP_YSIZE;
extern uint8_t* DRAWP_WADR;

extern uint8_t* viewp0_adr;
extern int32_t viewp0_xsize, viewp0_ysize;
extern uint8_t* viewp1_adr;
extern int32_t viewp1_xsize, viewp1_ysize;
extern uint8_t* viewp2_adr;
extern int32_t viewp2_xsize, viewp2_ysize;
extern uint8_t viewpage_nr;

void GFX_init(int32_t xsize0, int32_t ysize0, int32_t xsize1, int32_t ysize1);
void GFX_setdrawpage(uint8_t page, int32_t x, int32_t y);
void GFX_setviewpage(uint8_t page, int32_t x, int32_t y);
void GFX_wipepage(uint8_t colour);
void GFX_wipearea(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour);
void GFX_copyarea(int32_t dx, int32_t dy, int32_t w, int32_t h, uint8_t srcpage, int32_t sx, int32_t sy);
void GFX_show();
void GFX_setshow(void (*routine)());

// One pixel of the draw window; no clipping.
inline void GFX_setpixel(int32_t x, int32_t y, uint8_t colour) { DRAWP_WADR[y * DRAWP_XSIZE + x] = colour; }

// The view page and its window origin, as the presentation sees them.
void GFX_viewinfo(int* page, int* x, int* y);
