// The PCX reader on files built byte by byte: the decoding rules, the
// palette, and files whose header promises more than the file or the page
// holds.
#include "gfx/gfxengin.h"
#include "gfx/pcx.h"
#include "page0.h"
#include "pcx_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace pcxtest;

namespace {

constexpr uint8_t MARK = 0xEE;  // what the page holds before decoding
constexpr size_t GUARD = 4096;

// Page 0 of the given size inside a larger block whose ends must stay
// untouched; the draw window at (ox, oy).
struct guarded_page {
  borrowed_page0 borrowed;
  bytes mem;
  int32_t xs, ys;
  guarded_page(int32_t xsize, int32_t ysize, int32_t ox = 0, int32_t oy = 0) : xs(xsize), ys(ysize) {
    mem.assign(GUARD + size_t(xs) * ys + 16 + GUARD, MARK);
    borrowed.lend(mem.data() + GUARD, xs, ys, ox, oy);
  }
  uint8_t at(int x, int y) const { return mem[GUARD + size_t(y) * xs + x]; }
  size_t page_bytes() const { return size_t(xs) * ys + 16; }
  bool guards_intact() const {
    for (size_t k = 0; k < GUARD; ++k)
      if (mem[k] != MARK || mem[GUARD + page_bytes() + k] != MARK) return false;
    return true;
  }
};

struct Pcx : ::testing::Test {
  TempDir tmp;
  uint8_t pal[768];
  std::string load(const bytes& file) {
    std::string path = tmp / "t.pcx";
    write_file(path, file);
    EXPECT_EQ(GFX_loadpcx(path.c_str(), pal), 0);
    return path;
  }
  void SetUp() override { std::memset(pal, 0x2A, sizeof pal); }
};

}  // namespace

TEST_F(Pcx, TextureFillsExactlyItsSquare) {
  guarded_page page(640, 1020);
  bytes px(256 * 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) px[size_t(y) * 256 + x] = uint8_t(((x / 5) * 7 + y) | 1);  // runs and singles
  load(pcx_file(255, 255, pcx_encode(px, 256, 256)));
  for (int y = 0; y < 1020; ++y)
    for (int x = 0; x < 640; ++x) {
      uint8_t want = (x < 256 && y < 256) ? px[size_t(y) * 256 + x] : MARK;
      ASSERT_EQ(page.at(x, y), want) << x << "," << y;
    }
  EXPECT_TRUE(page.guards_intact());
}

// Small pictures on a 16 x 4 page: the encoded bytes and the rows they give.
TEST_F(Pcx, DecodingRules) {
  const uint8_t M = MARK;
  struct {
    const char* what;
    int xmax, ymax;
    bytes data;
    std::vector<bytes> rows;  // the first columns of each page row
  } cases[] = {
      {"0xC0 is a run that writes one pixel", 3, 0, {0xC0, 9, 1, 2, 3}, {{9, 1, 2, 3, M}}},
      {"0xC1 writes one pixel", 1, 0, {0xC1, 0xC5, 4}, {{0xC5, 4, M}}},
      {"a run of 5 from XMax - 1 runs on, the next row starts with the next byte",
       4,
       1,
       {1, 2, 3, 0xC5, 7, 8, 9, 10, 11, 12},
       {{1, 2, 3, 7, 7, 7, 7, 7, M}, {8, 9, 10, 11, 12, M}}},
      {"a padding byte per row of an odd width starts the next row",
       2,
       2,
       {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0},
       {{1, 2, 3, M}, {0, 4, 5, M}, {6, 0, 7, M}}},
      {"negative XMax and YMax decode nothing", -1, -1, {1, 2, 3}, {{M, M}}},
  };
  for (const auto& c : cases) {
    guarded_page page(16, 4);
    load(pcx_file(c.xmax, c.ymax, c.data));
    for (size_t y = 0; y < c.rows.size(); ++y)
      for (size_t x = 0; x < c.rows[y].size(); ++x)
        EXPECT_EQ(page.at(int(x), int(y)), c.rows[y][x]) << c.what << " at " << x << "," << y;
    EXPECT_TRUE(page.guards_intact()) << c.what;
  }
}

TEST_F(Pcx, DecodesIntoTheDrawWindow) {
  guarded_page page(16, 8, 3, 5);
  load(pcx_file(1, 1, {1, 2, 3, 4}));
  EXPECT_EQ(page.at(3, 5), 1);
  EXPECT_EQ(page.at(4, 5), 2);
  EXPECT_EQ(page.at(3, 6), 3);
  EXPECT_EQ(page.at(4, 6), 4);
  EXPECT_EQ(page.at(2, 5), MARK);
  EXPECT_EQ(page.at(5, 6), MARK);
}

TEST_F(Pcx, Palette) {
  guarded_page page(4, 4);
  bytes p(768);
  for (int k = 0; k < 768; ++k) p[k] = uint8_t(k * 37);
  load(pcx_file(0, 0, {1}, p));
  for (int k = 0; k < 768; ++k) ASSERT_EQ(pal[k], uint8_t(k * 37) >> 2) << k;

  load(pcx_file(0, 0, {1}, bytes(768, 255)));
  for (int k = 0; k < 768; ++k) ASSERT_EQ(pal[k], 63) << k;

  // No marker 12 at 769 bytes before the end: the palette stays.
  bytes f = pcx_file(0, 0, {1}, bytes(768, 4));
  f[f.size() - 769] = 10;
  load(f);
  for (int k = 0; k < 768; ++k) ASSERT_EQ(pal[k], 63) << k;

  // Too short to hold a palette at all.
  std::memset(pal, 0x2A, sizeof pal);
  load(pcx_file(0, 0, {12, 12, 12}));
  for (int k = 0; k < 768; ++k) ASSERT_EQ(pal[k], 0x2A) << k;
}

// Past the end of the file the decoder sees its input buffer as the last
// reads left it: zeros when the whole file fit in the first block, else the
// previous block's bytes behind the last short read, over and over.
TEST_F(Pcx, ReadsPastTheEndAsTheBufferHoldsIt) {
  for (size_t size : {size_t(0), size_t(5), size_t(1034), size_t(65536), size_t(65546), size_t(66560), size_t(70000)}) {
    bytes data(size);
    for (size_t k = 0; k < size; ++k) data[k] = uint8_t(0x40 + (k * 7 + k / 1024) % 64);  // single pixels only
    // The bytes the reader takes, through a 1024-byte buffer read block by
    // block into a cleared buffer.
    const int rows = int((size + 3000) / 8192 + 1);  // rows of 8192 single pixels
    const size_t wide = size_t(rows) * 8192;
    bytes stream, block(1024, 0);
    for (size_t at = 0; stream.size() < wide; at += 1024) {
      if (at < size) std::copy(data.begin() + long(at), data.begin() + long(std::min(size, at + 1024)), block.begin());
      stream.insert(stream.end(), block.begin(), block.end());
    }
    guarded_page page(8192, rows);
    load(pcx_file(8191, rows - 1, data));
    for (size_t x = 0; x < wide; ++x) ASSERT_EQ(page.mem[GUARD + x], stream[x]) << size << " bytes, pixel " << x;
    EXPECT_TRUE(page.guards_intact());
  }
}

// Whatever XMax, YMax and the window origin say, nothing outside the draw
// page's memory (xsize * ysize + 16 bytes) is written.
TEST_F(Pcx, NeverWritesOutsideThePage) {
  struct {
    const char* what;
    int32_t xs, ys, ox, oy;
    int xmax, ymax;
  } cases[] = {
      {"huge header on a small page", 64, 20, 0, 0, 32767, 32767},
      {"window on the last row", 64, 20, 0, 19, 639, 479},
      {"window right of the last column", 64, 20, 60, 19, 639, 479},
      {"window above the page", 64, 20, 0, -30, 639, 479},
      {"window left of the page", 64, 20, -700, 0, 639, 479},
  };
  bytes runs(3000, 0xFF);  // runs of 63 pixels of 255
  for (const auto& c : cases) {
    guarded_page page(c.xs, c.ys, c.ox, c.oy);
    load(pcx_file(c.xmax, c.ymax, runs));
    EXPECT_TRUE(page.guards_intact()) << c.what;
  }
  // The first case's rows run on through the whole page memory.
  guarded_page page(64, 20);
  load(pcx_file(32767, 32767, runs));
  for (size_t k = 0; k < page.page_bytes(); ++k) ASSERT_EQ(page.mem[GUARD + k], 0xFF) << k;
}

TEST_F(Pcx, TruncatedPicture) {
  guarded_page page(640, 20);
  bytes px(640 * 480);
  for (size_t k = 0; k < px.size(); ++k) px[k] = uint8_t(k % 251 / 3);
  bytes f = pcx_file(639, 479, pcx_encode(px, 640, 480), bytes(768, 8));
  for (size_t cut : {size_t(0), size_t(60), size_t(128), size_t(700), size_t(5000)}) {
    load(bytes(f.begin(), f.begin() + long(cut)));
    EXPECT_TRUE(page.guards_intact()) << cut;
  }
  // What the file holds is decoded.
  load(bytes(f.begin(), f.begin() + 5000));
  for (int x = 0; x < 640; ++x) ASSERT_EQ(page.at(x, 0), px[x]) << x;
}

TEST(PcxDeathTest, MissingFileEndsTheShow) {
  TempDir tmp;
  std::string path = tmp / "tex.pcx";
  uint8_t pal[768];
  EXPECT_EXIT(GFX_loadpcx(path.c_str(), pal), ::testing::ExitedWithCode(1), "^Can't open " + path + "\n$");
}
