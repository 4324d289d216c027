// The show's module as libopenmpt sees and renders it.
#include <gtest/gtest.h>

#include <filesystem>
#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/show.h"

namespace {

const std::string module_path = std::string(QUILLON_DATA) + "/fiction.dmf";
constexpr int rate = 48000;

std::string module_bytes() { return support::read_file(module_path); }

struct mod_ptr {
  openmpt_module* m;
  ~mod_ptr() {
    if (m) openmpt_module_destroy(m);
  }
};

openmpt_module* load(const std::string& bytes) {
  return openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
}

std::string meta(openmpt_module* m, const char* key) {
  const char* v = openmpt_module_get_metadata(m, key);
  std::string s = v ? v : "";
  openmpt_free_string(v);
  return s;
}

std::vector<int16_t> render(openmpt_module* m, double max_seconds) {
  std::vector<int16_t> out;
  std::vector<int16_t> buf(2 * 4800);
  size_t limit = size_t(max_seconds * rate);
  while (out.size() / 2 < limit) {
    size_t n = openmpt_module_read_interleaved_stereo(m, rate, std::min<size_t>(4800, limit - out.size() / 2), buf.data());
    if (n == 0) break;
    out.insert(out.end(), buf.begin(), buf.begin() + 2 * long(n));
  }
  return out;
}

double rms(const std::vector<int16_t>& s, double from, double to) {
  size_t a = size_t(from * rate) * 2, b = std::min(s.size(), size_t(to * rate) * 2);
  double e = 0;
  for (size_t i = a; i < b; ++i) e += double(s[i]) * s[i];
  return b > a ? std::sqrt(e / double(b - a)) : 0;
}

void write_wav(const std::string& path, const std::vector<int16_t>& s) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  uint32_t bytes = uint32_t(s.size() * 2);
  f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(2), u32(rate), u32(rate * 4),
      u16(4), u16(16), f.write("data", 4), u32(bytes);
  f.write(reinterpret_cast<const char*>(s.data()), std::streamsize(bytes));
}

uint32_t le32(const std::string& b, size_t at) {
  return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
unsigned le16(const std::string& b, size_t at) { return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8; }

// The seconds the order list implies: the rows of every order played once,
// at the tempo on the first row (the tune keeps one tempo throughout).
double implied_seconds(const std::string& b, unsigned* loop_start) {
  size_t at = 66;
  std::vector<unsigned> orders, rows;
  double rows_per_second = 8;  // libopenmpt's default without a tempo
  while (at + 8 <= b.size()) {
    std::string id = b.substr(at, 4);
    uint32_t len = le32(b, at + 4);
    size_t p = at + 8;
    if (id == "SEQU") {
      *loop_start = le16(b, p);
      for (size_t i = 4; i + 1 < len; i += 2) orders.push_back(le16(b, p + i));
    } else if (id == "PATT") {
      unsigned n = le16(b, p);
      size_t q = p + 3;
      for (unsigned i = 0; i < n; ++i) {
        unsigned beat = uint8_t(b[q + 1]) >> 4;
        rows.push_back(le16(b, q + 2));
        if (i == 0 && uint8_t(b[q + 8]) == 0x82 && beat) rows_per_second = uint8_t(b[q + 10]) * beat / 60.0;
        q += 8 + le32(b, q + 4);
      }
    }
    at = p + len;
  }
  double total = 0;
  for (unsigned o : orders) total += rows.at(o) / rows_per_second;
  return total;
}

TEST(Music, ModuleIsADdmfSongOfTheImpliedLength) {
  std::string bytes = module_bytes();
  ASSERT_GE(bytes.size(), 66u) << module_path;
  EXPECT_EQ(bytes.substr(0, 4), "DDMF");
  // The generator writes the same bytes every time.
  support::TempDir dir("dmfgen");
  std::string again = dir / "again.dmf";
  ASSERT_EQ(support::shell(support::quote(std::string(QUILLON_BUILD) + "/tools/dmfgen/dmfgen") + " " + support::quote(again)), 0);
  EXPECT_TRUE(support::read_file(again) == bytes);

  mod_ptr m{load(bytes)};
  ASSERT_TRUE(m.m);
  EXPECT_EQ(meta(m.m, "type"), "dmf");
  EXPECT_GE(openmpt_module_get_num_channels(m.m), 7);  // six tracks or more besides the tempo track
  EXPECT_GE(openmpt_module_get_num_samples(m.m), 7);

  unsigned loop_start = 0;
  double implied = implied_seconds(bytes, &loop_start);
  EXPECT_GE(implied, 150.0);
  EXPECT_NEAR(openmpt_module_get_duration_seconds(m.m), implied, 0.01);

  std::vector<int16_t> s = render(m.m, 400);
  support::TempDir wav_dir("wav");
  std::string wav = wav_dir / "fiction.wav";
  write_wav(wav, s);
  // A peer reads the rendering back: a WAV of the song's length (the last
  // note rings out about 0.1 s past the end).
  std::string probe = "ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 " + support::quote(wav);
  double wav_seconds = 0;
  ASSERT_EQ(std::sscanf(support::shell_output(probe).c_str(), "%lf", &wav_seconds), 1);
  EXPECT_GE(wav_seconds, implied);
  EXPECT_LE(wav_seconds, implied + 0.5);
  std::remove(wav.c_str());

  long clipped = 0;
  for (int16_t v : s) clipped += v == 32767 || v == -32768;
  EXPECT_LE(clipped, 8);
  // Every four seconds of the song hold sound: the intro and the break are
  // quieter, never silent.
  for (double t = 0; t + 4 <= implied; t += 4) EXPECT_GT(rms(s, t, t + 4), 600) << "at " << t << " s";
}

TEST(Music, SongLoopsSeamlesslyToTheMainTheme) {
  std::string bytes = module_bytes();
  mod_ptr m{load(bytes)};
  ASSERT_TRUE(m.m);
  unsigned loop_start = 0;
  double implied = implied_seconds(bytes, &loop_start);
  ASSERT_GT(loop_start, 0u);
  openmpt_module_set_repeat_count(m.m, -1);
  std::vector<int16_t> s = render(m.m, implied + 4);
  ASSERT_EQ(s.size(), size_t((implied + 4) * rate) * 2);  // no end while repeating
  EXPECT_EQ(openmpt_module_get_current_order(m.m), int(loop_start));
  // After the jump the song sounds as it did the first time it reached the
  // loop start: the orders leading there are the same.
  double first = 0;
  {
    mod_ptr again{load(bytes)};
    openmpt_module_select_subsong(again.m, 0);
    openmpt_module_set_position_order_row(again.m, int(loop_start), 0);
    first = openmpt_module_get_position_seconds(again.m);
  }
  double diff = 0, level = 0;
  size_t a = size_t(first * rate) * 2, b = size_t(implied * rate) * 2, n = size_t(3 * rate) * 2;
  for (size_t i = 0; i < n; ++i) {
    double d = double(s[a + i]) - s[b + i];
    diff += d * d;
    level += double(s[a + i]) * s[a + i];
  }
  EXPECT_GT(level, 0);
  EXPECT_LT(std::sqrt(diff / level), 0.01);
}

}  // namespace
