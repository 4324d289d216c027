// The setup screen through the real program: key scripts, the labels in the
// presented frames and the music kit's record in the trace.
#include "font_fixture.h"
#include "pcx_files.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/show.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <cstring>

using namespace pcxtest;

namespace {

// The record in hex, two digits a byte: device 01, a zero, port 0x220 low byte first (20 02), IRQ
// 05, DMA 01. The choices change these bytes, and SBPRO also turns 10 02 into 2c 02.
const std::string defaults = "010020020501100202120c000000";

// A data directory with a tiny archive, the font picture and a setup
// picture of its own.
struct SetupScreen : ::testing::Test {
  TempDir data, work, temp;
  bytes font_pal, setup_pal, setup_px;
  std::vector<std::string> trace;
  std::string err;

  void SetUp() override {
    write_file(data / "font24.dat", font_picture(font_pal));
    setup_px.resize(640 * 480);
    // Pixels stay within 8 to 247, so none uses colour 255, the one DAC entry that keeps the
    // font's colour.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) setup_px[size_t(y) * 640 + x] = uint8_t(((x / 9) * 3 + (y / 7) * 5) % 240 + 8);
    setup_pal.resize(768);
    for (int k = 0; k < 768; ++k) setup_pal[k] = uint8_t(k * 7 + 3);
    write_file(data / "setup.pcx", pcx_file(639, 479, pcx_encode(setup_px, 640, 480), setup_pal));
    // A picture member: the shutdown deletes it again, so TEMP ends empty.
    ASSERT_EQ(shell("cd " + data.path + " && echo member > member.pcx && arj a quillon.pak member.pcx >/dev/null"),
              0)
        << "needs arj";
  }

  // Runs the show with the key script; returns the exit code.
  int show(const std::string& keys, const std::string& extra = "") {
    std::ofstream(work / "keys.txt") << keys;
    int code = support::run_show(work.path, temp.path,
                                 "--headless --data " + support::quote(data.path) +
                                     " --trace t.jsonl --keys keys.txt " + extra);
    trace = support::read_lines(work / "t.jsonl");
    err = support::read_file(work / "stderr.txt");
    return code;
  }
  // The first music event counts; the result is empty if the show ended without one.
  std::string snd() const {
    for (const std::string& l : trace)
      if (support::field(l, "ev") == "music") return support::field(l, "snd");
    return "";
  }
  // Presentation lines carry no ev field, which sets them apart from events such as the step's end
  // line.
  long setup_frames() const {
    long n = 0;
    for (const std::string& l : trace)
      if (support::field(l, "ev").empty() && support::field(l, "part") == "setup") ++n;
    return n;
  }
};

// One key per presentation: key i right after presentation i (R, L, U, D
// press; d releases Down), then Enter.
std::string presses(const std::string& keys) {
  // "RD" gives "1 press right", "2 press down", "3 press enter". A press without a release leaves
  // the key held, which the cases with four Downs rely on.
  std::string s;
  long n = 0;
  for (char k : keys) {
    ++n;
    const char* name = k == 'R' ? "right" : k == 'L' ? "left" : k == 'U' ? "up" : "down";
    s += std::to_string(n) + (k == 'd' ? " release " : " press ") + name + "\n";
  }
  return s + std::to_string(n + 1) + " press enter\n";
}

}  // namespace

TEST_F(SetupScreen, ChoicesGiveTheRecord) {
  struct {
    const char* what;
    std::string keys;
    // In the SBPRO case RRR steps the device over SB16 and NOSOUND to SBPRO (03), RRRR the port
    // from 220 to 260 (60 02), RR the IRQ from 5 to 7 and RR the DMA from 1 to 3.
    std::string snd;
    // For scripts from presses, one more than the number of keys, as Enter waits for a further
    // frame; 0 where the ending key is down from the start.
    long frames;
  } cases[] = {
      {"Escape held from the start", "0 press esc\n", defaults, 0},
      {"Enter held from the start", "0 press enter\n", defaults, 0},
      {"SBPRO, 260, IRQ 7, DMA 3", presses("RRRDRRRRDRRDRR"), "0300600207032c0202120c000000", 15},
      {"SB16", presses("R"), "040020020501100202120c000000", 2},
      {"NOSOUND", presses("RR"), "000020020501100202120c000000", 3},
      {"every maximum, and Right at each maximum changes nothing",
       presses("RRRRDRRRRRDRRRRRRRRRDRRRRRRR"),
       "030060020d072c0202120c000000",
       29},
      {"Left at GRAVIS ULTRASOUND changes nothing and is cleared", presses("LDR"), "010030020501100202120c000000", 4},
      {"Right at DMA 7 is cleared: Up then moves to IRQ untouched", presses("DDDRRRRRRRRU"),
       "010020020507100202120c000000", 13},
      {"Down four times stops at DMA; the fourth stays held, so Up comes back", presses("DDDDUR"),
       "010020020502100202120c000000", 7},
      {"with Down released, Up moves to IRQ", presses("DDDDdUR"), "010020020601100202120c000000", 8},
      {"Up on the device row does nothing", presses("UR"), "040020020501100202120c000000", 3},
      {"Escape accepts the shown choices", "1 press right\n2 press esc\n", "040020020501100202120c000000", 2},
  };
  for (const auto& c : cases) {
    show(c.keys);
    EXPECT_EQ(snd(), c.snd) << c.what << "\n" << err;
    EXPECT_EQ(setup_frames(), c.frames) << c.what;
  }
}

// Every presented frame of a walk through all rows and values: the setup
// picture with the four labels at their places, glyphs drawn the font's way.
TEST_F(SetupScreen, LabelsInTheFrames) {
  // Three, four, eight and six steps to the right take each row from its default exactly to its
  // maximum, so the expected values need no clamping.
  const std::string walk = "RRRDRRRRDRRRRRRRRDRRRRRR";
  std::string at;
  for (size_t n = 1; n <= walk.size() + 1; ++n) {
    if (n > 1) at += ",";
    at += std::to_string(n);
  }
  std::filesystem::create_directory(work / "d");
  show(presses(walk), "--dump d --dump-at " + at);
  ASSERT_EQ(setup_frames(), long(walk.size() + 1)) << err;
  // Pillow unpacks each PNG into .raw, one colour index per pixel, and .pal, its palette as 768
  // bytes.
  ASSERT_EQ(shell("cd " + (work / "d") + " && " + python() +
                " -c \"import glob; from PIL import Image\n"
                "for f in glob.glob('*.png'):\n"
                "  im = Image.open(f); open(f[:-4] + '.raw', 'wb').write(im.tobytes());"
                " open(f[:-4] + '.pal', 'wb').write(bytes(im.getpalette()[:768]))\""),
            0);

  // In the order Right steps through them, which is not the number in the record: SB16 is second
  // here but 04 there.
  const char* devices[] = {"GRAVIS ULTRASOUND", "SB16", "NOSOUND", "SBPRO"};
  int value[4] = {1, 2, 5, 1}, row = 0;  // csd, bs, irq, dma
  for (size_t n = 1; n <= walk.size() + 1; ++n) {
    if (n > 1) {
      // Key n - 1 is pressed right after presentation n - 1, so frame n is the first to show it;
      // walk counts from 0, hence n - 2.
      if (walk[n - 2] == 'D') ++row;
      else ++value[row];
    }
    struct {
      int x, y;
      std::string text;
    } labels[] = {{120, 85, devices[value[0] - 1]},
                  {140, 145, std::to_string(value[1] * 10 + 200)},
                  {80, 205, std::to_string(value[2])},
                  {80, 270, std::to_string(value[3])}};
    bytes want = setup_px;
    for (const auto& l : labels)
      for (size_t k = 0; k < l.text.size(); ++k) {
        // Glyphs are 24 wide but advance by 22, so neighbours share two columns; an earlier glyph
        // shows through the zeros of a later one.
        size_t g = chars.find(l.text[k]);
        for (int py = 0; py < 22; ++py)
          for (int px = 0; px < 24; ++px)
            if (uint8_t v = glyph_pixel(int(g), px, py)) want[size_t(l.y + py) * 640 + l.x + 22 * k + px] = v;
      }
    char name[32];
    std::snprintf(name, sizeof name, "setup-%06zu", n);
    bytes got = read_bytes(work / ("d/" + std::string(name) + ".raw"));
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t k = 0; k < want.size(); ++k)
      ASSERT_EQ(got[k], want[k]) << "frame " << n << " at " << k % 640 << "," << k / 640;

    // DAC entries 0 to 254 from the setup picture, 255 kept from the font.
    bytes png_pal = read_bytes(work / ("d/" + std::string(name) + ".pal"));
    ASSERT_EQ(png_pal.size(), 768u);
    for (int k = 0; k < 768; ++k) {
      // The DAC keeps six bits per colour and the PNG eight: a palette byte of 10 becomes 2, then
      // 2 * 255 / 63 = 8. Bytes 765 to 767 are entry 255.
      int dac = (k < 765 ? setup_pal[k] : font_pal[k]) >> 2;
      ASSERT_EQ(png_pal[k], dac * 255 / 63) << "frame " << n << " palette byte " << k;
    }
  }
}

TEST_F(SetupScreen, MissingPictureEndsTheShow) {
  std::filesystem::remove(data / "setup.pcx");
  EXPECT_EQ(show("0 press enter\n"), 1);
  // The last line on standard error names the file.
  ASSERT_GE(err.size(), 21u);
  // The search starts before the final newline and so finds the end of the previous line; if there
  // is none, npos + 1 wraps to 0 and the whole text is compared.
  EXPECT_EQ(err.substr(err.rfind('\n', err.size() - 2) + 1), "Can't open setup.pcx\n") << err;
  EXPECT_EQ(snd(), "");
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), "{\"ev\":\"exit\",\"code\":1}");
  EXPECT_TRUE(std::filesystem::is_empty(temp.path));
}

// 700 bytes keep the 128-byte header and 572 bytes of pixel codes but lose the palette at the end.
// Either exit code is accepted, yet the key's choice must still reach the record.
TEST_F(SetupScreen, TruncatedPicturesAreShown) {
  for (const char* name : {"font24.dat", "setup.pcx"}) {
    bytes f = read_bytes(data / name);
    write_file(data / name, bytes(f.begin(), f.begin() + 700));
  }
  int code = show(presses("R"));
  EXPECT_TRUE(code == 0 || code == 1) << code << "\n" << err;
  EXPECT_EQ(setup_frames(), 2);
  EXPECT_EQ(snd(), "040020020501100202120c000000");
}
