// The contact sheet, read back with Pillow: one row per step that presented
// something, six frames spread from its first to its last, each in the
// colours the DAC held when it was presented, with a label under it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <cstdio>
#include <memory>
#include <sstream>

#include "platform/output/sheet.h"
#include "platform/run/sink.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/show.h"

namespace {

// Frame f of a step shows colour 1 everywhere, with DAC entry 1 set to a
// colour that encodes f.
void present_frames(frame_sink& s, const char* step, int count) {
  std::vector<uint8_t> px(640 * 480, 1), dac(768, 0);
  for (int f = 0; f < count; ++f) {
    dac[3] = uint8_t(f % 64);
    dac[4] = uint8_t(f / 64);
    dac[5] = 40;
    s.present(frame_info{f + 1, step, f, 0, 0, 0, px.data(), dac.data()});
  }
  s.step_end(step, count);
}

TEST(Sheet, SamplesEveryStepEvenlyInItsOwnColours) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  support::TempDir dir("sheet");
  std::string work = dir.path, png = work + "/s.png";
  {
    std::unique_ptr<frame_sink> s(make_sheet_sink(png));
    present_frames(*s, "long", 300);
    present_frames(*s, "empty", 0);
    present_frames(*s, "short", 3);
    s->finish(0);
  }
  // For each cell of each row: the centre colour of its thumbnail and
  // whether its label band holds text.
  std::string script = work + "/read.py";
  std::ofstream(script) << "import sys\nfrom PIL import Image\n"
                           "im = Image.open(sys.argv[1]).convert('RGB')\n"
                           "print(im.size[0], im.size[1])\n"
                           "for r in range(2):\n"
                           "  for c in range(6):\n"
                           "    x0, y0 = 4 + c * 164, 16 + r * 135\n"
                           "    cr, cg, cb = im.getpixel((x0 + 80, y0 + 60))\n"
                           "    label = any(im.getpixel((x, y)) == (200, 200, 200)\n"
                           "                for x in range(x0, x0 + 160) for y in range(y0 + 120, y0 + 131))\n"
                           "    print(cr, cg, cb, int(label))\n";
  std::string out = work + "/out.txt";
  ASSERT_EQ(support::shell("/usr/bin/python3 " + script + " " + png + " >" + out), 0);
  std::istringstream in(support::read_file(out));
  int w, h;
  in >> w >> h;
  EXPECT_EQ(w, 4 + 6 * 164);
  EXPECT_EQ(h, 16 + 2 * 135 + 4) << "one row for each step that presented frames";
  auto frame_of = [](int r, int g) { return (r * 63 + 127) / 255 + 64 * ((g * 63 + 127) / 255); };
  std::vector<int> longrow, shortrow;
  for (int cell = 0; cell < 12; ++cell) {
    int r, g, b, label;
    in >> r >> g >> b >> label;
    if (b == 40 * 255 / 63) {
      (cell < 6 ? longrow : shortrow).push_back(frame_of(r, g));
      EXPECT_EQ(label, 1) << "cell " << cell;
    } else {
      EXPECT_EQ(label, 0) << "cell " << cell;
    }
  }
  ASSERT_EQ(longrow.size(), 6u);
  EXPECT_EQ(longrow.front(), 0);
  EXPECT_EQ(longrow.back(), 299);
  for (int j = 1; j < 5; ++j) EXPECT_NEAR(longrow[j], j * 299 / 5, 16) << j;
  EXPECT_EQ(shortrow, (std::vector<int>{0, 1, 2}));
}

}  // namespace
