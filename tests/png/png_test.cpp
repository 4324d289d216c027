// The PNG writer, read back by Pillow: exact pixels and palettes, compressed,
// the same bytes for the same picture, failures reported; and dumped frames
// of the show that hash to what the trace says was presented.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/output/png.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/show.h"

namespace fs = std::filesystem;
using namespace support;

namespace {

int python(const std::string& work, const std::string& script, const std::string& args = "") {
  std::ofstream(work + "/read.py") << script;
  return std::system(("cd " + quote(work) + " && /usr/bin/python3 read.py " + args + " >out.txt 2>err.txt").c_str());
}

// Pillow's mode, size, raw pixels and (for indexed pictures) palette, in
// files beside the picture.
const char* const unpack = "import sys\nfrom PIL import Image\n"
                           "for f in sys.argv[1:]:\n"
                           "  im = Image.open(f)\n"
                           "  print(f, im.mode, im.size[0], im.size[1])\n"
                           "  open(f + '.raw', 'wb').write(im.tobytes())\n"
                           "  if im.mode == 'P': open(f + '.pal', 'wb').write(bytes(im.getpalette()[:768]))\n";

TEST(Png, PillowReadsExactlyWhatWasWritten) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  std::string work = make_temp_dir("png");
  const int w = 640, h = 480;
  std::vector<uint8_t> idx(size_t(w) * h), dac(768), rgb(size_t(w) * h * 3), rgba(size_t(w) * h * 4);
  uint32_t r = 12345;
  for (size_t i = 0; i < idx.size(); ++i) {
    r = r * 1103515245u + 12345u;
    // Bands of one index with noise in every eighth row: runs and literals.
    idx[i] = (i / w) % 8 ? uint8_t(i / w) : uint8_t(r >> 24);
  }
  for (int i = 0; i < 768; ++i) dac[size_t(i)] = uint8_t((i * 7) % 64);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 31 / 7);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i % 4 == 3 ? i / 4 % 256 : i * 13);
  ASSERT_TRUE(write_png_indexed(work + "/p.png", w, h, idx.data(), dac.data()));
  ASSERT_TRUE(write_png_rgb(work + "/c.png", w, h, rgb.data()));
  ASSERT_TRUE(write_png_rgba(work + "/a.png", w, h, rgba.data()));
  ASSERT_EQ(python(work, unpack, "p.png c.png a.png"), 0)
      << read_file(work + "/err.txt");
  EXPECT_EQ(read_file(work + "/out.txt"), "p.png P 640 480\nc.png RGB 640 480\na.png RGBA 640 480\n");
  EXPECT_TRUE(read_file(work + "/p.png.raw") == std::string(idx.begin(), idx.end()));
  EXPECT_TRUE(read_file(work + "/c.png.raw") == std::string(rgb.begin(), rgb.end()));
  EXPECT_TRUE(read_file(work + "/a.png.raw") == std::string(rgba.begin(), rgba.end()));
  std::string pal = read_file(work + "/p.png.pal");
  ASSERT_EQ(pal.size(), 768u);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(uint8_t(pal[size_t(i)]), dac[size_t(i)] * 255 / 63) << "palette byte " << i;
  // Seven eighths of the rows are runs: compressed, not stored.
  EXPECT_LT(fs::file_size(work + "/p.png"), idx.size() / 4);
  fs::remove_all(work);
}

TEST(Png, SamePictureSameBytesAndFailuresReported) {
  std::string work = make_temp_dir("png-same");
  std::vector<uint8_t> px(64 * 48), dac(768, 21);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i % 61);
  ASSERT_TRUE(write_png_indexed(work + "/1.png", 64, 48, px.data(), dac.data()));
  ASSERT_TRUE(write_png_indexed(work + "/2.png", 64, 48, px.data(), dac.data()));
  EXPECT_EQ(read_file(work + "/1.png"), read_file(work + "/2.png"));
  // A directory that is not there, and a full disk.
  EXPECT_FALSE(write_png_indexed(work + "/none/1.png", 64, 48, px.data(), dac.data()));
  EXPECT_FALSE(fs::exists(work + "/none"));
  if (fs::exists("/dev/full")) {
    EXPECT_FALSE(write_png_indexed("/dev/full", 64, 48, px.data(), dac.data()));
    EXPECT_FALSE(write_png_rgb("/dev/full", 16, 16, std::vector<uint8_t>(16 * 16 * 3).data()));
  }
  fs::remove_all(work);
}

// Frames of several parts (a still picture, textures, the end scroller):
// 8-bit indexed, and the pixels with the palette scaled back to the DAC's
// 6 bits hash to the trace's hash of that presentation.
TEST(Png, DumpedFramesAreThePresentedFrames) {
  ASSERT_TRUE(have_data()) << "the build makes and packs the data set";
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  std::string work = make_temp_dir("png-dump"), temp = make_temp_dir("png-dump-temp");
  const std::vector<std::string> at = {"1", "552", "1668", "3112", "6428"};
  std::string list;
  for (const std::string& n : at) list += (list.empty() ? "" : ",") + n;
  fs::create_directory(work + "/d");
  ASSERT_EQ(run_show(work, temp, "--headless --data " + quote(QUILLON_DATA) + " --trace t.jsonl --dump d --dump-at " + list),
            0)
      << read_file(work + "/stderr.txt");
  std::map<std::string, std::string> hash;
  for (const std::string& l : read_lines(work + "/t.jsonl"))
    if (!field(l, "hash").empty()) hash[field(l, "n")] = field(l, "hash");
  ASSERT_EQ(python(work, "from PIL import Image\n"
                         "for n in [" + list + "]:\n"
                         "  im = Image.open('d/%06d.png' % n)\n"
                         "  h = 0xcbf29ce484222325\n"
                         "  dac = bytes((v * 63 + 127) // 255 for v in im.getpalette()[:768])\n"
                         "  for b in im.tobytes() + dac: h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff\n"
                         "  print(n, im.mode, im.size[0], im.size[1], '%016x' % h)\n"),
            0)
      << read_file(work + "/err.txt");
  std::istringstream out(read_file(work + "/out.txt"));
  for (const std::string& n : at) {
    std::string got_n, mode, h;
    int w = 0, ht = 0;
    out >> got_n >> mode >> w >> ht >> h;
    EXPECT_EQ(got_n, n);
    EXPECT_EQ(mode, "P") << n;
    EXPECT_EQ(w * 10000 + ht, 640 * 10000 + 480) << n;
    EXPECT_EQ(h, hash[n]) << "presentation " << n;
    // Well below the 300 KB of a stored frame.
    EXPECT_LT(fs::file_size(work + "/d/" + std::string(6 - n.size(), '0') + n + ".png"), 150000u) << n;
  }
  fs::remove_all(work);
  fs::remove_all(temp);
}

}  // namespace
