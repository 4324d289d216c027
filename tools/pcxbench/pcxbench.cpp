// pcxbench ROUNDS REPS FILE...: decodes every FILE REPS times per round with
// the show's PCX reader (GFX_loadpcx into a 2048 x 2048 page, palette
// included) and prints, per file, the median over the rounds of the time of
// one decode: "FILE MICROSECONDS".
// pcxbench --raw FILE OUT: decodes FILE once and writes its XMax + 1 by
// YMax + 1 pixels to OUT, row by row, for comparison with another decoder.
#include "gfx/gfxengin.h"
#include "gfx/pcx.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int PAGE = 2048;
uint8_t palette[768];

// XMax + 1 and YMax + 1 from the header; 0 when unreadable.
bool picture_size(const char* name, int* w, int* h) {
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return false;
  uint8_t hd[12];
  bool ok = std::fread(hd, 1, sizeof hd, f) == sizeof hd;
  std::fclose(f);
  if (!ok) return false;
  *w = int16_t(uint16_t(hd[8] | hd[9] << 8)) + 1;
  *h = int16_t(uint16_t(hd[10] | hd[11] << 8)) + 1;
  return *w > 0 && *h > 0 && *w <= PAGE && *h <= PAGE;
}

int usage() {
  std::fprintf(stderr, "usage: pcxbench ROUNDS REPS FILE...\n       pcxbench --raw FILE OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The runs of the last row may reach past the picture: a spare row.
  GFX_init(PAGE, PAGE + 1, 0, 0);
  if (argc == 4 && !std::strcmp(argv[1], "--raw")) {
    int w, h;
    if (!picture_size(argv[2], &w, &h)) return usage();
    GFX_loadpcx(argv[2], palette);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out) return 1;
    for (int y = 0; y < h; ++y) std::fwrite(DRAWP_WADR + intptr_t(y) * PAGE, 1, size_t(w), out);
    return std::fclose(out) == 0 ? 0 : 1;
  }
  if (argc < 4) return usage();
  const int rounds = std::atoi(argv[1]), reps = std::atoi(argv[2]);
  if (rounds < 1 || reps < 1) return usage();
  for (int a = 3; a < argc; ++a) {
    int w, h;
    if (!picture_size(argv[a], &w, &h)) {
      std::fprintf(stderr, "pcxbench: %s is no picture of at most %d x %d\n", argv[a], PAGE, PAGE);
      return 1;
    }
    std::vector<double> us;
    for (int r = 0; r < rounds; ++r) {
      auto t0 = std::chrono::steady_clock::now();
      for (int k = 0; k < reps; ++k) GFX_loadpcx(argv[a], palette);
      auto t1 = std::chrono::steady_clock::now();
      us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / reps);
    }
    std::sort(us.begin(), us.end());
    std::printf("%s %.1f\n", argv[a], us[us.size() / 2]);
  }
  return 0;
}
