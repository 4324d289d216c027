// --record: the video and its sound, checked with ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "music/player.h"
#include "platform/host/colour.h"
#include "platform/output/record.h"
#include "platform/run/sink.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/show.h"

namespace {

using support::quote;

struct probe {
  std::string vcodec, pix_fmt, acodec;
  int width = 0, height = 0;
  long frames = -1;
  double seconds = -1;  // the file's
};

probe probe_file(const std::string& path) {
  probe r;
  std::string v = support::shell_output("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                          "stream=codec_name,pix_fmt,width,height,nb_read_frames:format=duration -of default=nw=1 " +
                          quote(path));
  std::string a = support::shell_output("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of default=nw=1 " +
                          quote(path));
  auto get = [](const std::string& s, const std::string& key) {
    size_t at = s.find(key + "=");
    if (at == std::string::npos) return std::string();
    at += key.size() + 1;
    return s.substr(at, s.find('\n', at) - at);
  };
  auto number = [&](const std::string& key) { return get(v, key).empty() ? -1.0 : std::stod(get(v, key)); };
  r.vcodec = get(v, "codec_name");
  r.pix_fmt = get(v, "pix_fmt");
  r.acodec = get(a, "codec_name");
  r.width = int(number("width"));
  r.height = int(number("height"));
  r.frames = long(number("nb_read_frames"));
  r.seconds = number("duration");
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

// Every frame of a video (or a picture) decoded to packed RGB, after the
// filter if one is given.
std::string rgb_of(const std::string& path, const std::string& filter = "") {
  return support::shell_output("ffmpeg -nostdin -v error -i " + quote(path) + (filter.empty() ? "" : " -vf " + quote(filter)) +
                               " -map 0:v -vsync passthrough -f rawvideo -pix_fmt rgb24 -");
}

std::string enlarged(int scale) { return "scale=iw*" + std::to_string(scale) + ":ih*" + std::to_string(scale) + ":flags=neighbor"; }

// Peak signal-to-noise ratio of a frame against the exact one, in dB.
double psnr(const std::string& got, const std::string& exact) {
  if (got.size() != exact.size() || got.empty()) return 0;
  double e = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    double d = double(uint8_t(got[i])) - uint8_t(exact[i]);
    e += d * d;
  }
  return e == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(got.size()) / e);
}

// A sink fed directly, with the music from the module.
struct direct_recording {
  std::unique_ptr<frame_sink> sink;
  direct_recording(const record_request& what) {
    sndrec gus{};
    gus.bytes[0] = 1;
    EXPECT_EQ(player_init(&gus), 0);  // headless: no device, the recorder renders
    EXPECT_EQ(player_load_dmf((std::string(QUILLON_DATA) + "/fiction.dmf").c_str()), 0);
    sink = make_record_sink(what, record_audio{player_rate, player_render});
  }
  ~direct_recording() {
    if (sink) sink->finish(0);
    sink.reset();
    player_deinit();
  }
};

// Each container with its codecs and size: presentations, waits with
// fractions of a frame at an odd rate, music that starts part-way.
TEST(Record, FramesWaitsAndSoundLineUp) {
  const struct {
    const char* file;
    int scale;
    const char *vcodec, *pix_fmt, *acodec;
  } cases[] = {
      {"out.mp4", 1, "h264", "yuv444p", "aac"},  {"out.mp4", 2, "h264", "yuv420p", "aac"},
      {"out.mkv", 1, "h264", "gbrp", "flac"},    {"out.webm", 1, "vp9", "yuv444p", "opus"},
      {"out.WebM", 3, "vp9", "yuv420p", "opus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " at scale " + std::to_string(c.scale));
    support::TempDir d("rec");
    std::string out = d / c.file;
    std::vector<uint8_t> px(640 * 480, 5), dac(768, 0);
    dac[5 * 3] = 63;  // colour 5: full red
    {
      direct_recording r({out, "", 7, c.scale});
      frame_info fi{1, "test", 0, 0, 0, 0, px.data(), dac.data()};
      for (int i = 0; i < 3; ++i) r.sink->present(fi);  // 3 frames of silence
      player_start_music();
      for (int i = 0; i < 5; ++i) r.sink->wait(100);   // 3.5 frames: 3, and half a frame carried
      r.sink->wait(1500);                              // 10.5 + 0.5: 11
      dac[5 * 3] = 0, dac[5 * 3 + 2] = 63;             // now blue
      r.sink->present(fi);
      r.sink->wait(3000);                              // 21
    }

    const long frames = 3 + 3 + 11 + 1 + 21;
    probe p = probe_file(out);
    EXPECT_EQ(p.vcodec, c.vcodec);
    EXPECT_EQ(p.pix_fmt, c.pix_fmt);
    EXPECT_EQ(p.acodec, c.acodec);
    EXPECT_EQ(p.width, 640 * c.scale);
    EXPECT_EQ(p.height, 480 * c.scale);
    EXPECT_EQ(p.frames, frames);
    EXPECT_NEAR(p.seconds, frames / 7.0, 0.03);
    // No temporary files stay behind.
    EXPECT_EQ(support::list_dir(d.path), std::vector<std::string>{c.file});

    // Silence until the music starts at 3/7 s, then sound, as long as the video.
    std::vector<int16_t> snd = sound_of(out);
    EXPECT_NEAR(snd.size() / 8000.0, frames / 7.0, 0.03);
    EXPECT_LT(rms(snd, 0, 0.35), 20);
    EXPECT_GT(rms(snd, 1.0, frames / 7.0), 300);

    // The palette reaches the picture: the first frame is red, the last blue.
    auto pixel = [&](long n) {
      std::string rgb = rgb_of(out, "select=eq(n\\," + std::to_string(n) + "),scale=1:1");
      return rgb.size() == 3 ? std::vector<int>{uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2])} : std::vector<int>{};
    };
    std::vector<int> first = pixel(0), last = pixel(frames - 1);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_GT(first[0], 230);
    EXPECT_LT(first[2], 25);
    EXPECT_GT(last[2], 230);
    EXPECT_LT(last[0], 25);
  }
}

// Single pixels of 256 colours side by side: the lossless recording gives
// back each one exactly, as an N x N square at scale N.
TEST(Record, LosslessKeepsEveryPixelAtEveryScale) {
  std::vector<uint8_t> px(640 * 480), dac(768);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) px[y * 640 + x] = uint8_t(x * 7 + y * 13 + (x ^ y));
  for (int i = 0; i < 768; ++i) dac[i] = uint8_t((i * 37 + i / 3) & 63);
  std::string exact;
  for (uint8_t p : px)
    for (int c = 0; c < 3; ++c) exact += char(dac_level8(dac[p * 3 + c]));
  support::TempDir d("reclossless");
  support::write_file(d / "exact.rgb", exact);
  for (int scale : {1, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    std::string out = d / ("out" + std::to_string(scale) + ".mkv");
    {
      direct_recording r({out, "", 30, scale});
      frame_info fi{1, "test", 0, 0, 0, 0, px.data(), dac.data()};
      r.sink->present(fi);
    }
    std::string want = support::shell_output("ffmpeg -nostdin -v error -f rawvideo -pixel_format rgb24 -video_size 640x480 -i " +
                                             quote(d / "exact.rgb") + " -vf " + quote(enlarged(scale)) + " -f rawvideo -");
    ASSERT_EQ(want.size(), exact.size() * scale * scale);
    EXPECT_TRUE(rgb_of(out) == want) << "the decoded frame differs from the presented one";
  }
}

// Where each presentation of a trace lies in its recording at 30 frames a
// second (the video frame that shows it first), and how long it is.
struct timeline {
  std::map<long, long> frame_of;  // presentation number -> video frame
  long frames = 0;
  long music_at = -1;  // the video frame where the music starts
  std::string snd;     // the sound record the music started with
};

timeline timeline_of(const std::vector<std::string>& trace) {
  timeline t;
  long long hold = 0;
  for (const std::string& l : trace) {
    std::string ev = support::field(l, "ev");
    if (ev.empty()) {
      t.frame_of[std::stol(support::field(l, "n"))] = t.frames++;
    } else if (ev == "delay") {
      hold += std::stoll(support::field(l, "ms")) * 30;
      t.frames += long(hold / 1000);
      hold %= 1000;
    } else if (ev == "music") {
      t.music_at = t.frames, t.snd = support::field(l, "snd");
    }
  }
  if (t.frames == 0) t.frames = 1;  // a run that showed nothing still gives a valid file
  return t;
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

  timeline t = timeline_of(trace);
  long frames = t.frames, music_at = t.music_at;
  std::string snd = t.snd;

  probe p = probe_file(work + "/out.mp4");
  EXPECT_EQ(p.vcodec, "h264");
  EXPECT_EQ(p.acodec, "aac");
  EXPECT_EQ(p.frames, frames);
  EXPECT_NEAR(p.seconds, frames / 30.0, 0.03);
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

// The built program from the start of LivingVirus for 60 presentations (the
// setup screen accepted at once, then Escape held ends it and what follows).
constexpr long living_virus_first = 3556;

struct living_virus_run {
  support::TempDir work, temp;
  int code;
  timeline t;
  living_virus_run(const char* tag, const std::string& args) : work(tag), temp(std::string(tag) + "-temp") {
    std::ofstream(work / "keys.txt") << "0 press enter\n" << living_virus_first + 59 << " press esc\n";
    code = support::run_show(work.path, temp.path,
                             "--data " + quote(QUILLON_DATA) + " --part LivingVirus --keys keys.txt --trace t.jsonl " + args);
    t = timeline_of(support::read_lines(work / "t.jsonl"));
    EXPECT_EQ(code, 0) << support::read_file(work / "stderr.txt");
    EXPECT_EQ(t.frame_of.size(), 60u);
  }
};

// The raw samples of a file's sound, at the music's own rate.
std::string samples_of(const std::string& path) {
  return support::shell_output("ffmpeg -nostdin -v error -i " + quote(path) + " -map 0:a -f s16le -ar 48000 -ac 2 -");
}

// The lossless recording decodes to exactly the presented frames (the
// frame dumps), and the sound alone is the recording's sound, sample for
// sample.
TEST(Record, LosslessIsThePresentedFramesAndTheSoundAloneItsSound) {
  living_virus_run r("reclv", "--dump frames --record out.mkv --record-audio music.wav");
  std::string video = rgb_of(r.work / "out.mkv");
  const size_t frame = 640 * 480 * 3;
  ASSERT_EQ(video.size(), size_t(r.t.frames) * frame);
  std::string dumps = support::shell_output("ffmpeg -nostdin -v error -start_number " + std::to_string(living_virus_first) +
                                            " -i " + quote(r.work / "frames/%06d.png") + " -f rawvideo -pix_fmt rgb24 -");
  ASSERT_EQ(dumps.size(), r.t.frame_of.size() * frame);
  size_t i = 0;
  for (auto [n, at] : r.t.frame_of) {
    SCOPED_TRACE("presentation " + std::to_string(n));
    EXPECT_TRUE(video.compare(size_t(at) * frame, frame, dumps, i++ * frame, frame) == 0);
  }

  std::string in_video = samples_of(r.work / "out.mkv"), alone = samples_of(r.work / "music.wav");
  EXPECT_EQ(alone.size(), size_t(r.t.frames) * 1600 * 4);
  EXPECT_TRUE(alone == in_video) << alone.size() << " bytes against " << in_video.size();
  EXPECT_GT(rms(sound_of(r.work / "music.wav"), 0, 2), 300) << "the music plays";
}

// The default MP4 keeps each show pixel's colour (full-resolution chroma at
// scale 1, 4:2:0 where each show pixel covers whole chroma blocks), and two
// recordings of the same run decode to the same pictures and sound.
TEST(Record, Mp4KeepsTheColoursAndIsTheSameEveryTime) {
  const long at = living_virus_first + 50;
  const std::string dump = " --dump frames --dump-at " + std::to_string(at);
  living_virus_run first("recmp4a", "--record out.mp4" + dump), again("recmp4b", "--record out.mp4"),
      scaled("recmp4c", "--record out.mp4 --record-scale 2" + dump);
  auto md5 = [](const std::string& path, const char* stream) {
    return support::shell_output("ffmpeg -nostdin -v error -i " + quote(path) + " -map 0:" + stream + " -f md5 -");
  };
  for (const char* stream : {"v", "a"}) {
    SCOPED_TRACE(stream);
    EXPECT_EQ(md5(first.work / "out.mp4", stream), md5(again.work / "out.mp4", stream));
  }

  for (living_virus_run* r : {&first, &scaled}) {
    int scale = r == &first ? 1 : 2;
    SCOPED_TRACE("scale " + std::to_string(scale));
    std::string png = r->work / ("frames/" + std::to_string(1000000 + at).substr(1) + ".png");
    std::string exact = rgb_of(png, enlarged(scale));
    std::string got = rgb_of(r->work / "out.mp4", "select=eq(n\\," + std::to_string(r->t.frame_of.at(at)) + ")");
    double db = psnr(got, exact);
    std::printf("PSNR of LivingVirus presentation %ld at scale %d: %.1f dB\n", at, scale, db);
    EXPECT_GE(db, 45);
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
