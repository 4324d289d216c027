// arjsettle: makes an archive written by arj the same from build to build.
// arj stamps the main header with the time of packing and every header with
// a time-derived byte (offset 7); the main header gets its first member's
// date instead, the byte becomes 0, and the header CRCs are written anew.
// The members' own dates come from the files.
//   arjsettle ARCHIVE
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {
uint32_t crc32(const uint8_t* p, size_t n) {
  static uint32_t table[256];
  if (!table[1])
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}
void put32(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = uint8_t(v >> (8 * k));
}
uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: arjsettle ARCHIVE\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "rb");
  if (!f) return 1;
  std::vector<uint8_t> a;
  int c;
  while ((c = std::fgetc(f)) != EOF) a.push_back(uint8_t(c));
  std::fclose(f);

  // The archive takes the time stamp of its first member, in whatever form
  // arj wrote that for the host (DOS date and time, or UNIX seconds).
  uint32_t stamp = 0;
  size_t first_member = 4 + size_t(a.size() > 4 ? a[2] | a[3] << 8 : 0) + 4;
  while (first_member + 2 <= a.size() && (a[first_member] | a[first_member + 1] << 8) != 0)
    first_member += 2 + size_t(a[first_member] | a[first_member + 1] << 8) + 4;
  first_member += 2;
  if (first_member + 4 + 12 <= a.size()) stamp = get32(&a[first_member + 4 + 8]);
  size_t pos = 0;
  for (bool first = true;; first = false) {
    if (pos + 4 > a.size() || a[pos] != 0x60 || a[pos + 1] != 0xEA) return 1;
    size_t n = size_t(a[pos + 2] | a[pos + 3] << 8);
    if (n == 0) break;
    uint8_t* h = &a[pos + 4];
    if (pos + 4 + n + 4 > a.size() || n < 30) return 1;
    h[7] = 0;
    if (first) {
      put32(h + 8, stamp);   // created
      put32(h + 12, stamp);  // modified
    }
    put32(h + n, crc32(h, n));
    size_t next = pos + 4 + n + 4;
    while (next + 2 <= a.size() && (a[next] | a[next + 1] << 8) != 0) next += 2 + size_t(a[next] | a[next + 1] << 8) + 4;
    next += 2;
    if (!first) next += get32(h + 12);
    pos = next;
  }
  f = std::fopen(argv[1], "wb");
  if (!f) return 1;
  bool ok = std::fwrite(a.data(), 1, a.size(), f) == a.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
