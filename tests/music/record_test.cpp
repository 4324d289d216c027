// --record: the video and its sound, checked with ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "music/player.h"
#include "platform/output/record.h"
#include "platform/run/sink.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/show.h"

namespace {

using support::quote;

struct probe {
  std::string vcodec, pix_fmt, acodec;
  long frames = -1;
  double vseconds = -1, aseconds = -1;
};

probe probe_file(const std::string& path) {
  probe r;
  std::string v = support::shell_output("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                          "stream=codec_name,pix_fmt,nb_read_frames,duration -of default=nw=1 " + quote(path));
  std::string a = support::shell_output("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,duration -of default=nw=1 " +
                          quote(path));
  auto get = [](const std::string& s, const std::string& key) {
    size_t at = s.find(key + "=");
    if (at == std::string::npos) return std::string();
    at += key.size() + 1;
    return s.substr(at, s.find('\n', at) - at);
  };
  r.vcodec = get(v, "codec_name");
  r.pix_fmt = get(v, "pix_fmt");
  r.acodec = get(a, "codec_name");
  if (!get(v, "nb_read_frames").empty()) r.frames = std::stol(get(v, "nb_read_frames"));
  if (!get(v, "duration").empty()) r.vseconds = std::stod(get(v, "duration"));
  if (!get(a, "duration").empty()) r.aseconds = std::stod(get(a, "duration"));
  return r;
}

// The sound track decoded to mono 16-bit at 8 kHz.
std::vector<int16_t> sound_of(const std::string& path) {
  std::string raw = support::shell_output("ffmpeg -nostdin -v error -i " + quote(path) + " -map 0:a -ac 1 -ar 8000 -f s16le -");
  std::vector<int16_t> s(raw.size() / 2);
  std::memcpy(s.data(), raw.data(), s.size() * 2);
  return s;
}

double rms(const std::vector<int16_t>& s, double from, double to) {
  size_t a = size_t(from * 8000), b = std::min(s.size(), size_t(to * 8000));
  double e = 0;
  for (size_t i = a; i < b; ++i) e += double(s[i]) * s[i];
  return b > a ? std::sqrt(e / double(b - a)) : 0;
}

// The sink fed directly: presentations, waits with fractions of a frame at
// an odd rate, music that starts part-way.
TEST(Record, FramesWaitsAndSoundLineUp) {
  support::TempDir d("rec");
  std::string out = d / "out.mp4";
  sndrec gus{};
  gus.bytes[0] = 1;
  ASSERT_EQ(player_init(&gus), 0);  // headless: no device, the recorder renders
  ASSERT_EQ(player_load_dmf((std::string(QUILLON_DATA) + "/fiction.dmf").c_str()), 0);
  std::vector<uint8_t> px(640 * 480, 5), dac(768, 0);
  dac[5 * 3] = 63;  // colour 5: full red
  std::unique_ptr<frame_sink> s = make_record_sink({out, "", 7, 1}, record_audio{player_rate, player_render});
  frame_info fi{1, "test", 0, 0, 0, 0, px.data(), dac.data()};
  for (int i = 0; i < 3; ++i) s->present(fi);  // 3 frames of silence
  player_start_music();
  for (int i = 0; i < 5; ++i) s->wait(100);   // 3.5 frames: 3, and half a frame carried
  s->wait(1500);                              // 10.5 + 0.5: 11
  dac[5 * 3] = 0, dac[5 * 3 + 2] = 63;        // now blue
  s->present(fi);
  s->wait(3000);                              // 21
  s->finish(3);
  s.reset();
  player_deinit();

  const long frames = 3 + 3 + 11 + 1 + 21;
  probe p = probe_file(out);
  EXPECT_EQ(p.vcodec, "h264");
  EXPECT_EQ(p.pix_fmt, "yuv420p");
  EXPECT_EQ(p.acodec, "aac");
  EXPECT_EQ(p.frames, frames);
  EXPECT_NEAR(p.vseconds, frames / 7.0, 0.001);
  EXPECT_NEAR(p.aseconds, frames / 7.0, 0.03);
  // No temporary files stay behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.path), std::filesystem::directory_iterator()), 1);

  // Silence until the music starts at 3/7 s, then sound.
  std::vector<int16_t> snd = sound_of(out);
  EXPECT_LT(rms(snd, 0, 0.35), 20);
  EXPECT_GT(rms(snd, 1.0, frames / 7.0), 300);

  // The palette reaches the picture: the first frame is red, the last blue.
  auto pixel = [&](const std::string& select) {
    std::string rgb = support::shell_output("ffmpeg -nostdin -v error -i " + quote(out) + " -vf " + quote(select + ",scale=1:1") +
                              " -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    return rgb.size() == 3 ? std::vector<int>{uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2])} : std::vector<int>{};
  };
  std::vector<int> first = pixel("select=eq(n\\,0)"), last = pixel("select=eq(n\\," + std::to_string(frames - 1) + ")");
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(last.size(), 3u);
  EXPECT_GT(first[0], 230);
  EXPECT_LT(first[2], 25);
  EXPECT_GT(last[2], 230);
  EXPECT_LT(last[0], 25);
}

// The built program, recording a short run: Escape held from the start
// skips the setup screen (or ends it) and ends every part that tests it.
// The keys before it choose the sound device.
void record_short_run(const char* tag, const std::string& keys, bool heard) {
  support::TempDir work_dir(tag), temp_dir(std::string(tag) + "-temp");
  const std::string &work = work_dir.path, &temp = temp_dir.path;
  std::ofstream(work + "/keys.txt") << keys;
  int code = support::run_show(work, temp,
                               "--data " + quote(QUILLON_DATA) + " --keys keys.txt --trace t.jsonl --record out.mp4");
  std::vector<std::string> trace = support::read_lines(work + "/t.jsonl");
  ASSERT_FALSE(trace.empty()) << support::read_file(work + "/stderr.txt");
  // The show's own exit code, whatever the recorder does.
  EXPECT_EQ(support::field(trace.back(), "ev"), "exit");
  EXPECT_EQ(std::to_string(code), support::field(trace.back(), "code"));

  long presents = 0, wait_ms = 0, music_at = -1;
  std::string snd;
  for (const std::string& l : trace) {
    std::string ev = support::field(l, "ev");
    if (ev.empty()) ++presents;
    else if (ev == "delay") wait_ms += std::stol(support::field(l, "ms"));
    else if (ev == "music") music_at = presents, snd = support::field(l, "snd");
  }
  long frames = presents + wait_ms * 30 / 1000;
  if (frames == 0) frames = 1;  // a run that showed nothing still gives a valid file

  probe p = probe_file(work + "/out.mp4");
  EXPECT_EQ(p.vcodec, "h264");
  EXPECT_EQ(p.acodec, "aac");
  EXPECT_EQ(p.frames, frames);
  EXPECT_NEAR(p.vseconds, frames / 30.0, 0.001);
  EXPECT_NEAR(p.aseconds, frames / 30.0, 0.03);
  std::string err = support::read_file(work + "/stderr.txt");
  EXPECT_NE(err.find("recorded "), std::string::npos) << err;

  // Once the music has started (after the setup screen) it is heard, unless
  // NOSOUND was chosen.
  if (music_at >= 0 && frames - music_at > 30) {
    EXPECT_EQ(snd.substr(0, 4), heard ? "0100" : "0000");
    std::vector<int16_t> sound = sound_of(work + "/out.mp4");
    double level = rms(sound, music_at / 30.0 + 0.5, frames / 30.0);
    if (heard) EXPECT_GT(level, 300);
    else EXPECT_LT(level, 1);
  }
}

TEST(Record, ShortRunOfTheShow) { record_short_run("recshow", "0 press esc\n", true); }

TEST(Record, ShortRunWithNosoundIsSilent) {
  // Right twice on the device row: GRAVIS ULTRASOUND, SB16, NOSOUND.
  record_short_run("recquiet", "0 press right\n1 press right\n2 press esc\n", false);
}

}  // namespace

namespace {

// A recording that can't be made stops the run before anything is shown.
TEST(Record, NoPlaceToWriteEndsAtOnce) {
  support::TempDir work_dir("recbad"), temp_dir("recbad-temp");
  const std::string &work = work_dir.path, &temp = temp_dir.path;
  int code = support::run_show(work, temp, "--data " + quote(QUILLON_DATA) + " --record no-such-dir/out.mp4");
  EXPECT_EQ(code, 2);
  std::string err = support::read_file(work + "/stderr.txt");
  EXPECT_NE(err.find("can't record"), std::string::npos) << err;
  EXPECT_TRUE(std::filesystem::is_empty(temp));
}

}  // namespace
