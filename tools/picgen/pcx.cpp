#include "pcx.h"
#include <cstdio>

namespace {
void put16(std::vector<uint8_t>& out, size_t at, int v) {
  out[at] = uint8_t(v & 0xFF);
  out[at + 1] = uint8_t((v >> 8) & 0xFF);
}
}  // namespace

std::vector<uint8_t> encode_pcx(const Picture& pic) {
  // Rows are padded to an even number of bytes, as the format asks; the
  // pictures here all have even widths, so no padding byte is written.
  int bpl = (pic.w + 1) & ~1;
  std::vector<uint8_t> out(128, 0);
  out[0] = 10;  // ZSoft
  out[1] = 5;   // version 3.0 with a 256-colour palette
  out[2] = 1;   // run-length encoding
  out[3] = 8;   // bits per pixel per plane
  put16(out, 4, 0);
  put16(out, 6, 0);
  put16(out, 8, pic.w - 1);
  put16(out, 10, pic.h - 1);
  put16(out, 12, 72);
  put16(out, 14, 72);
  out[65] = 1;  // planes
  put16(out, 66, bpl);
  put16(out, 68, 1);  // colour palette

  std::vector<uint8_t> row(size_t(bpl), 0);
  for (int y = 0; y < pic.h; ++y) {
    for (int x = 0; x < pic.w; ++x) row[size_t(x)] = pic.at(x, y);
    // A run never crosses the end of a row and holds at most 63 pixels.
    for (int x = 0; x < bpl;) {
      uint8_t v = row[size_t(x)];
      int n = 1;
      while (x + n < bpl && n < 63 && row[size_t(x + n)] == v) ++n;
      if (n > 1 || v >= 0xC0) out.push_back(uint8_t(0xC0 | n));
      out.push_back(v);
      x += n;
    }
  }
  out.push_back(12);
  for (int i = 0; i < 768; ++i) {
    int v = pic.pal[size_t(i)] & 63;
    out.push_back(uint8_t((v << 2) | (v >> 4)));  // 6 to 8 bits; >> 2 gives v back
  }
  return out;
}

bool write_pcx(const std::string& path, const Picture& pic) {
  std::vector<uint8_t> bytes = encode_pcx(pic);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}
