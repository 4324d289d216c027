// Small helpers for the picture tests: PCX files built byte by byte, over
// the common test support (directories, files, programs).
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace pcxtest {

using bytes = support::Bytes;
using support::read_bytes;
using support::shell;
using support::TempDir;
using support::write_file;

// A 128-byte header with XMax and YMax; bytes per line set to the width
// rounded up to even, as the format asks (the reader ignores it).
inline bytes pcx_header(int xmax, int ymax) {
  bytes h(128, 0);
  h[0] = 10;
  h[1] = 5;
  h[2] = 1;
  h[3] = 8;
  h[8] = uint8_t(xmax);
  h[9] = uint8_t(xmax >> 8);
  h[10] = uint8_t(ymax);
  h[11] = uint8_t(ymax >> 8);
  h[65] = 1;
  int bpl = (xmax + 2) & ~1;
  h[66] = uint8_t(bpl);
  h[67] = uint8_t(bpl >> 8);
  return h;
}

// Header, the given encoded data and, when palette is not empty, the marker
// 12 and the 768 palette bytes.
inline bytes pcx_file(int xmax, int ymax, const bytes& data, const bytes& palette = {}) {
  bytes f = pcx_header(xmax, ymax);
  size_t at = f.size();
  f.resize(at + data.size() + (palette.empty() ? 0 : 1 + palette.size()));
  std::copy(data.begin(), data.end(), f.begin() + long(at));
  if (!palette.empty()) {
    f[at + data.size()] = 12;
    std::copy(palette.begin(), palette.end(), f.begin() + long(at + data.size() + 1));
  }
  return f;
}

// Encodes rows of pixels the usual way: runs within a row, values of 192 and
// more always as a run.
inline bytes pcx_encode(const bytes& px, int w, int h) {
  bytes out;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = px.data() + size_t(y) * w;
    for (int x = 0; x < w;) {
      int n = 1;
      while (x + n < w && n < 63 && row[x + n] == row[x]) ++n;
      if (n > 1 || row[x] >= 0xC0) out.push_back(uint8_t(0xC0 | n));
      out.push_back(row[x]);
      x += n;
    }
  }
  return out;
}

// The Debian python with Pillow, whatever python comes first on the PATH.
inline const char* python() { return "/usr/bin/python3"; }

}  // namespace pcxtest
