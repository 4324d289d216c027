// The PCX reader: 256-colour pictures decoded into the draw window.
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
// Whether GFX_loadpcx decodes every row with the plain rule, one code at a
// time, instead of its fast row decoders (the same pixels, more slowly).
extern bool pcx_plain;
