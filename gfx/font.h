// The show's bitmap font, and the small 2-D helpers that draw into the height
// field buf: used by the driver (the setup screen), the engine (captions, the
// bump filler) and the parts.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

struct glyphrec {
  picrec pic;
  int32_t code;
};
extern glyphrec bch[45];

// 256 x 256 integers, element [x][y] at x * 256 + y.
extern int32_t buf[65536];

// Gives the 45 glyph records their character codes.
void font_setcodes();
// Decodes "font24.dat" into page 0, loads DAC entries 254 and 255 from its
// palette and grabs the glyphs.
void font_build();

void puttext(int x, int y, const char* text);
uint8_t getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2, int32_t value);
void Circle1(int cx, int cy, int r, int32_t value);
