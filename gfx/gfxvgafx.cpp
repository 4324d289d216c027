/*
 * Loads palette entries first to last, inclusive; the DAC advances its index itself after each
 * third byte.
 */
#include "gfx/gfxvgafx.h"

#include "platform/machine/dos.h"

uint8_t pal[768];

void VGA_setpalblock(const uint8_t* p, int first, int last) {
  int16_t f = int16_t(first), l = int16_t(last);
  if (l - f < 0) return;
  outp(0x3C8, uint8_t(f));
  for (int e = f; e <= l; ++e) {
    outp(0x3C9, p[e * 3]);
    outp(0x3C9, p[e * 3 + 1]);
    outp(0x3C9, p[e * 3 + 2]);
  }
}
