#include "gfx/font.h"

#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "gfx/pcx.h"

#include <cstring>

glyphrec bch[45];
int32_t buf[65536];

// Table order: the letters, the digits, then the punctuation and the space.
static const char glyph_chars[45 + 1] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:-()!?'/ ";

void font_setcodes() {
  for (int i = 0; i < 45; ++i) bch[i].code = uint8_t(glyph_chars[i]);
}

void font_build() {
  GFX_loadpcx("font24.dat", pal);
  VGA_setpalblock(pal, 254, 255);
  // Two rows of glyphs on a 25-pixel grid: A to Y, then Z to the space.
  for (int i = 0; i < 25; ++i) GFX_grabpic256trans(&bch[i].pic, 25 * i, 0, 24, 22);
  for (int i = 25; i < 45; ++i) GFX_grabpic256trans(&bch[i].pic, 25 * (i - 25), 25, 24, 22);
}

void puttext(int x, int y, const char* text) {
  // Every entry whose code matches is drawn. QUIRK: a character without one
  // (a lower-case letter) leaves its 22-pixel gap all the same, silently.
  for (size_t k = 0; k < std::strlen(text); ++k) {
    int32_t c = uint8_t(text[k]);
    for (int e = 0; e < 45; ++e)
      if (bch[e].code == c) GFX_putpic(x + 22 * int(k), y, &bch[e].pic);
  }
}

uint8_t getpixel(int x, int y) { return DRAWP_WADR[intptr_t(y) * DRAWP_XSIZE + x]; }

static inline void buf_put(int x, int y, int32_t value) { buf[x * 256 + y] = value; }

void line(int x1, int y1, int x2, int y2, int32_t value) {
  int dx = x2 > x1 ? x2 - x1 : x1 - x2;
  int dy = y2 > y1 ? y2 - y1 : y1 - y2;
  int e, a;
  if (dx > dy) {
    e = 2 * dy - dx;
    a = 2 * dy;
  } else {
    e = 2 * dx - dy;
    a = 2 * dx;
  }
  const int b = 2 * (dy - dx);
  int x = x1, y = y1;  // QUIRK: the first point is not written (a point to itself draws nothing)
  if (dx >= dy) {
    const int xs = x2 > x1 ? 1 : -1, ys = y2 > y1 ? 1 : -1;
    while (x != x2) {
      x += xs;
      if (e > 0) {
        e += b;
        y += ys;
      } else {
        e += a;
      }
      buf_put(x, y, value);
    }
  } else {
    const int xs = x2 >= x1 ? 1 : -1, ys = y2 > y1 ? 1 : -1;
    while (y != y2) {
      y += ys;
      if (e > 0) {
        e -= b;
        x += xs;
      } else {
        e += a;
      }
      buf_put(x, y, value);
    }
  }
}

// QUIRK: points on the array's border are skipped as well as those outside,
// so a circle never touches row or column 0 or 255.
static inline void circle_put(int x, int y, int32_t value) {
  if (x > 0 && x < 255 && y > 0 && y < 255) buf_put(x, y, value);
}

static void circle_points(int cx, int cy, int x, int y, int32_t value) {
  circle_put(cx + x, cy + y, value);
  circle_put(cx + x, cy - y, value);
  circle_put(cx - x, cy + y, value);
  circle_put(cx - x, cy - y, value);
  circle_put(cx + y, cy + x, value);
  circle_put(cx + y, cy - x, value);
  circle_put(cx - y, cy + x, value);
  circle_put(cx - y, cy - x, value);
}

void Circle1(int cx, int cy, int r, int32_t value) {
  int x = 0, y = r, e = 1 - r;
  circle_points(cx, cy, x, y, value);
  while (x < y) {
    ++x;
    const bool was_negative = e < 0;
    if (!was_negative) --y;
    e += was_negative ? 2 * x + 1 : 2 * (x - y) + 1;
    circle_points(cx, cy, x, y, value);
  }
}
