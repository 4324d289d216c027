// The PCX reader's fast row decoders against its plain one, which takes the
// rule one code at a time: random code streams of every mix (single pixels
// only, escaped values, short and long runs, runs of length 0, runs over the
// row end), picture widths around the reader's block sizes, and streams
// longer than its input chunk, decoded into a page wider and taller than the
// picture.
#include "gfx/gfxengin.h"
#include "gfx/pcx.h"
#include "page0.h"
#include "pcx_files.h"
#include "tests/support/restore.h"

#include <gtest/gtest.h>

#include <random>

using namespace pcxtest;

TEST(PcxStream, FastPathsFollowTheRules) {
  std::mt19937 rnd(20261222);
  const int widths[] = {1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 65, 127, 128, 129, 200, 640, 1000};
  // Share of run codes, and whether runs are short (1 or 2), any length
  // (0 to 63) or escaped single values (run of 1 with a value of 192 and up);
  // the last: a few long runs among single pixels.
  struct mix {
    double runs;
    int kind;
  };
  const mix mixes[] = {{0.0, 0}, {0.25, 2}, {0.15, 1}, {0.5, 1}, {0.9, 0}, {1.0, 0}, {0.3, 0}, {0.02, 0}};
  TempDir tmp;
  const std::string path = tmp / "s.pcx";
  uint8_t pal[768];
  borrowed_page0 borrowed;
  for (int w : widths)
    for (const mix& m : mixes) {
      const int rows = w >= 640 ? 90 : 40;  // the wide ones pass the 64 KB input chunk
      const int xs = w + 70, ys = rows + 1;  // room for runs past the picture
      bytes data;
      // Enough codes for every row whatever the runs: each writes a pixel.
      for (size_t k = 0; k < size_t(w) * rows; ++k) {
        if (std::uniform_real_distribution<>(0, 1)(rnd) < m.runs) {
          int n = m.kind == 0 ? int(rnd() % 64) : m.kind == 1 ? 1 + int(rnd() % 2) : 1;
          uint8_t v = uint8_t(m.kind == 2 ? 0xC0 + rnd() % 64 : rnd() % 256);
          data.push_back(uint8_t(0xC0 | n));
          data.push_back(v);
        } else {
          data.push_back(uint8_t(rnd() % 0xC0));
        }
      }
      write_file(path, pcx_file(w - 1, rows - 1, data));
      const auto decode = [&](bool plain, bool shuffle) {
        support::Restore<bool> keep_plain(pcx_plain, plain), keep_shuffle(pcx_shuffle, shuffle && pcx_shuffle);
        bytes page(size_t(xs) * ys + 16, 0xEE);
        borrowed.lend(page.data(), xs, ys);
        GFX_loadpcx(path.c_str(), pal);
        return page;
      };
      const bytes want = decode(true, false);
      // With the byte shuffle where the processor has it, and without.
      for (bool shuffle : {true, false})
        ASSERT_EQ(decode(false, shuffle), want)
            << "width " << w << ", runs " << m.runs << " kind " << m.kind << " shuffle " << shuffle;
    }
}
