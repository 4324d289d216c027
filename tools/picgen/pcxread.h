// Reads back the pictures this generator writes, for the contact sheet.
#pragma once
#include <cstdio>
#include <string>
#include <vector>
#include "picture.h"

// Returns false if the file cannot be opened or its data does not fit; out may already be partly
// overwritten by then.
inline bool read_pcx(const std::string& path, Picture& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> b;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) b.insert(b.end(), chunk, chunk + n);
  std::fclose(f);
  if (b.size() < 128 + 769) return false;
  int w = (b[8] | b[9] << 8) + 1, h = (b[10] | b[11] << 8) + 1;
  int bpl = b[66] | b[67] << 8;
  if (w <= 0 || h <= 0 || bpl < w) return false;
  out = Picture(w, h);
  size_t pos = 128;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < bpl;) {
      if (pos >= b.size()) return false;
      int v = b[pos++], run = 1;
      // The two top bits mark a run: 0xC5 followed by 7 means five pixels of 7.
      if (v >= 0xC0) {
        run = v & 0x3F;
        if (pos >= b.size()) return false;
        v = b[pos++];
      }
      // Padding beyond w uses up its bytes without being stored.
      for (int k = 0; k < run && x < bpl; ++k, ++x)
        if (x < w) out.at(x, y) = uint8_t(v);
    }
  if (b[b.size() - 769] != 12) return false;
  // Brings the 8-bit components back to the 6 bits Picture holds.
  for (int i = 0; i < 768; ++i) out.pal[size_t(i)] = b[b.size() - 768 + size_t(i)] >> 2;
  return true;
}
