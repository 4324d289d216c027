#include "platform/output/png.h"

#include <cstdio>
#include <vector>

namespace {
uint32_t crc_table[256];

void init_crc() {
  if (crc_table[1]) return;
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crc_table[n] = c;
  }
}

void be32(std::vector<uint8_t>& o, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) o.push_back(uint8_t(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  be32(out, uint32_t(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = start; i < out.size(); ++i) c = crc_table[(c ^ out[i]) & 0xFF] ^ (c >> 8);
  be32(out, c ^ 0xFFFFFFFFu);
}

// zlib stream of stored blocks around the filtered rows.
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> z{0x78, 0x01};
  size_t pos = 0;
  do {
    size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
    z.push_back(pos + n == raw.size() ? 1 : 0);
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
    pos += n;
  } while (pos < raw.size());
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  be32(z, (b << 16) | a);
  return z;
}

bool write_png(const std::string& path, int w, int h, int bpp, const uint8_t* px, const uint8_t* palette6) {
  init_crc();
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  be32(ihdr, uint32_t(w));
  be32(ihdr, uint32_t(h));
  ihdr.push_back(8);
  ihdr.push_back(palette6 ? 3 : 2);
  ihdr.push_back(0);
  ihdr.push_back(0);
  ihdr.push_back(0);
  chunk(out, "IHDR", ihdr);
  if (palette6) {
    std::vector<uint8_t> plte(768);
    for (int i = 0; i < 768; ++i) plte[i] = uint8_t((palette6[i] & 63) * 255 / 63);
    chunk(out, "PLTE", plte);
  }
  std::vector<uint8_t> raw;
  size_t row = size_t(w) * bpp;
  raw.reserve((row + 1) * h);
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), px + y * row, px + (y + 1) * row);
  }
  chunk(out, "IDAT", zlib_stored(raw));
  chunk(out, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}
}  // namespace

bool write_png_indexed(const std::string& path, int w, int h, const uint8_t* px, const uint8_t* palette6) {
  return write_png(path, w, h, 1, px, palette6);
}

bool write_png_rgb(const std::string& path, int w, int h, const uint8_t* rgb) {
  return write_png(path, w, h, 3, rgb, nullptr);
}
