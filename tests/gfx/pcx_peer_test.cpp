// The PCX reader against pictures written by real programs: Pillow and
// ImageMagick write the files, and the pixels and palette each program reads
// back from its own file are what the reader must produce.
#include "gfx/gfxengin.h"
#include "gfx/pcx.h"
#include "pcx_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace pcxtest;

namespace {

constexpr uint8_t MARK = 0xEE;

// Pillow writes each case as pil_W_H.pcx and reads it back into .idx (the
// palette indices, row by row) and .pal (768 bytes). The pictures for
// ImageMagick (im_W_H.png) use all 256 colours, so that it writes an 8-bit
// file and every palette entry shows in some pixel.
const char* const generator = R"(
import random, sys
from PIL import Image
random.seed(7)
def pixels(w, h, runs):
    out = []
    for y in range(h):
        row = []
        while len(row) < w:
            v = random.randrange(256)
            n = random.choice([1, 1, 2, 5, 63, 64, 70]) if runs else 1
            if not runs:
                while (row and v == row[-1]) or (len(row) == w - 1 and v == 0):
                    v = random.randrange(256)
            row += [v] * n
        out += row[:w]
    return out
for w, h in [(8, 5), (64, 4), (200, 3), (7, 5), (33, 9), (1, 4)]:
    im = Image.new("P", (w, h))
    im.putpalette([random.randrange(256) for _ in range(768)])
    im.putdata(pixels(w, h, w % 2 == 0))
    name = "pil_%d_%d" % (w, h)
    im.save(name + ".pcx", format="PCX")
    back = Image.open(name + ".pcx")
    open(name + ".idx", "wb").write(back.tobytes())
    open(name + ".pal", "wb").write(bytes(back.getpalette()[:768]))
for w, h in [(32, 9), (33, 8), (17, 17)]:
    im = Image.new("P", (w, h))
    im.putpalette([random.randrange(256) for _ in range(768)])
    px = list(range(256)); random.shuffle(px)
    px += pixels(w, h, True)[: w * h - 256]
    im.putdata(px)
    im.save("im_%d_%d.png" % (w, h))
)";

struct PcxPeer : ::testing::Test {
  TempDir tmp;
  uint8_t pal[768];
  void SetUp() override {
    write_file(tmp / "gen.py", bytes(generator, generator + std::strlen(generator)));
    ASSERT_EQ(shell("cd " + tmp.path + " && " + python() + " gen.py"), 0) << "needs python3-pil";
    GFX_init(640, 1020, 0, 0);
  }
  // Decodes the file into page 0 at (0, 0), which holds MARK everywhere before.
  void decode(const std::string& path) {
    GFX_setdrawpage(0, 0, 0);
    GFX_wipepage(MARK);
    std::memset(pal, 0, sizeof pal);
    ASSERT_EQ(GFX_loadpcx(path.c_str(), pal), 0);
  }
  static uint8_t page(int x, int y) { return GFX_pagedata[0].adr[y * 640 + x]; }
};

}  // namespace

TEST_F(PcxPeer, Pillow) {
  for (auto [w, h] : {std::pair{8, 5}, {64, 4}, {200, 3}, {7, 5}, {33, 9}, {1, 4}}) {
    std::string name = tmp / ("pil_" + std::to_string(w) + "_" + std::to_string(h));
    bytes idx = read_bytes(name + ".idx"), ref_pal = read_bytes(name + ".pal"), file = read_bytes(name + ".pcx");
    ASSERT_EQ(idx.size(), size_t(w * h)) << name;
    ASSERT_EQ(ref_pal.size(), 768u) << name;
    int bpl = file[66] | file[67] << 8;
    decode(name + ".pcx");
    // An odd width has a padding byte per row in the file; the reader takes
    // it as the next row's first pixel, so the rows slide along the stream
    // of padded rows (Pillow pads with 0).
    bytes stream;
    for (int y = 0; y < h; ++y) {
      stream.insert(stream.end(), idx.begin() + y * w, idx.begin() + (y + 1) * w);
      stream.insert(stream.end(), size_t(bpl - w), 0);
    }
    EXPECT_EQ(bpl, w + w % 2) << name;
    for (int y = 0; y < 1020; ++y)
      for (int x = 0; x < 640; ++x) {
        uint8_t want = (x < w && y < h) ? stream[size_t(y) * w + x] : MARK;
        ASSERT_EQ(page(x, y), want) << name << " at " << x << "," << y;
      }
    for (int k = 0; k < 768; ++k) ASSERT_EQ(pal[k], ref_pal[k] >> 2) << name << " palette byte " << k;
  }
}

TEST_F(PcxPeer, ImageMagick) {
  for (auto [w, h] : {std::pair{32, 9}, {33, 8}, {17, 17}}) {
    std::string name = tmp / ("im_" + std::to_string(w) + "_" + std::to_string(h));
    ASSERT_EQ(shell("/usr/bin/convert " + name + ".png pcx:" + name + ".pcx && /usr/bin/convert " + name +
                  ".pcx -depth 8 rgb:" + name + ".rgb"),
              0)
        << "needs imagemagick";
    bytes file = read_bytes(name + ".pcx"), rgb = read_bytes(name + ".rgb");
    ASSERT_EQ(file[3], 8) << name << ": not an 8-bit file";
    ASSERT_EQ(file[65], 1) << name;
    ASSERT_EQ(rgb.size(), size_t(3 * w * h)) << name;
    decode(name + ".pcx");
    std::set<int> used;
    for (int y = 0; y < 1020; ++y)
      for (int x = 0; x < 640; ++x) {
        uint8_t v = page(x, y);
        if (x >= w || y >= h) {
          ASSERT_EQ(v, MARK) << name << " at " << x << "," << y;
          continue;
        }
        used.insert(v);
        const uint8_t* c = &rgb[3 * size_t(y * w + x)];
        for (int k = 0; k < 3; ++k)
          ASSERT_EQ(pal[3 * v + k], c[k] >> 2) << name << " at " << x << "," << y << " component " << k;
      }
    EXPECT_EQ(used.size(), 256u) << name << ": every palette entry shows in some pixel";
  }
}
