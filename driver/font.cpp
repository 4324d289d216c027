/*
 * Holds the shared glyph and height arrays and reads pixels back from the draw page.
 */
#include "driver/font.h"

#include "gfx/gfxengin.h"

glyphrec bch[45];
int32_t buf[65536];

void font_setcodes() {}
void font_build() {}
void puttext(int, int, const char*) {}
// The caller keeps x and y within the page; rows lie DRAWP_XSIZE bytes apart.
uint8_t getpixel(int x, int y) { return DRAWP_WADR[y * DRAWP_XSIZE + x]; }
void line(int, int, int, int, int32_t) {}
void Circle1(int, int, int, int32_t) {}
