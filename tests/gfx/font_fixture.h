// A font picture made for the tests: the 45 glyphs of the show's table on
// its 25-pixel grid, each with colours of its own and transparent holes.
#pragma once
#include "pcx_files.h"

#include <string>

namespace pcxtest {

inline const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:-()!?'/ ";

// Pixel (px, py) of glyph i: each glyph its own colours, with transparent
// holes.
inline uint8_t glyph_pixel(int i, int px, int py) {
  if ((px * 3 + py * 5 + i) % 4 == 0) return 0;
  return uint8_t((i * 5 + px + py * 3) % 250 + 1);
}

// A font picture with the 45 glyphs on the 25-pixel grid and colour 0xAA in
// the gaps between cells, which no glyph may pick up.
inline bytes font_picture(bytes& palette) {
  const int w = 640, h = 50;
  bytes px(w * h, 0xAA);
  for (int i = 0; i < 45; ++i) {
    int gx = i < 25 ? 25 * i : 25 * (i - 25), gy = i < 25 ? 0 : 25;
    for (int py = 0; py < 22; ++py)
      for (int x = 0; x < 24; ++x) px[size_t(gy + py) * w + gx + x] = glyph_pixel(i, x, py);
  }
  palette.resize(768);
  for (int k = 0; k < 768; ++k) palette[k] = uint8_t(255 - k % 256);
  return pcx_file(w - 1, h - 1, pcx_encode(px, w, h), palette);
}

}  // namespace pcxtest
