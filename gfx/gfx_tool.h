// Pictures: the PCX reader and transparent pictures grabbed from a page.
#pragma once
#include <cstdint>

// Decodes a 256-colour PCX file into the draw window at its origin and puts
// its palette (scaled to 6 bits) into pal. Returns 0. A file that cannot be
// opened ends the show ("Can't open NAME", exit code 1); a short or damaged
// one is decoded as far as it goes and never writes outside the draw page's
// memory; without a palette at its end pal stays as it was.
int GFX_loadpcx(const char* filename, uint8_t* pal);
// Whether GFX_loadpcx takes rows of mostly single pixels eight bytes at a
// time with a byte shuffle: set at start-up where the processor has SSSE3.
// Clearing it leaves the reader its other paths (the same pixels).
extern bool pcx_shuffle;

// A transparent picture: run-length coded, colour 0 not stored.
struct picrec {
  uint8_t kind;   // 4: transparent
  uint8_t flags;
  uint16_t w, h;
  uint16_t reserved1, reserved2;
  uint8_t reserved3, reserved4;
  uint32_t size;  // bytes of data
  void (*draw)(uint8_t* dest, int w, int h, const uint8_t* data);
  uint8_t* data;
};

void GFX_grabpic256trans(picrec* pic, int x, int y, int w, int h);
void GFX_putpic(int x, int y, const picrec* pic);
void GFX_pic256trans(uint8_t* dest, int w, int h, const uint8_t* data);
