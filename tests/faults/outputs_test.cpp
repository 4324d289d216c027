// Outputs that cannot be written, and option values that make no sense: a
// failed write is reported once, its partial file goes, the show plays on
// without it and the run ends with 3; a bad value ends the run with 2 before
// anything starts.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/faults/scene.h"

namespace {

using namespace faults;

struct OutputCase {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the work directory
  const char* err;
  bool stdout_unread = false;
  bool failing_ffmpeg = false;
};

TEST(Faults, OutputsThatCannotBeWritten) {
  NEED_DATA();
  const OutputCase cases[] = {
      {"trace to a full device", {"--trace", "/dev/full"}, "quillon: can't write the trace /dev/full: No space left on device"},
      {"trace to a pipe nobody reads",
       {"--trace", "/dev/stdout"},
       "quillon: can't write the trace /dev/stdout: Broken pipe",
       true},
      {"benchmark figures to a full device",
       {"--bench", "--bench-json", "/dev/full"},
       "quillon: can't write the benchmark figures /dev/full: No space left on device"},
      {"recording through an ffmpeg that fails",
       {"--record", "@/outputs/show.mp4"},
       "quillon: recording @/outputs/show.mp4 failed: *",
       false,
       true},
      {"the music alone through an ffmpeg that fails",
       {"--record-audio", "@/outputs/music.flac"},
       "quillon: recording @/outputs/music.flac failed: *",
       false,
       true},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    fs::create_directory(s.work + "/outputs");
    auto at_work = [&s](std::string v) {
      size_t at = v.find('@');
      return at == std::string::npos ? v : v.replace(at, 1, s.work);
    };
    Launch l;
    l.args = {"--keys", s.work + "/esc"};
    for (const std::string& a : c.args) l.args.push_back(at_work(a));
    l.stdout_unread = c.stdout_unread;
    if (c.failing_ffmpeg) {
      fs::create_directory(s.work + "/outputs/bin");
      spit(s.work + "/outputs/bin/ffmpeg", "#!/bin/sh\nexit 1\n");
      fs::permissions(s.work + "/outputs/bin/ffmpeg", fs::perms::owner_all);
      l.env = {{"PATH", s.work + "/outputs/bin:/usr/bin:/bin"}};
    }
    Outcome o = s.run(l);
    expect_clean_end(s, o, 3, at_work(c.err), 0);
    if (c.failing_ffmpeg) fs::remove_all(s.work + "/outputs/bin");
    EXPECT_TRUE(fs::is_empty(s.work + "/outputs")) << "a partial output was left";
  }
}

// Each output on a file system that fills up: a small tmpfs in a mount
// namespace of the run's own. What is left there is listed from inside.
TEST(Faults, OutputsOnAFullDisk) {
  NEED_DATA();
  const struct {
    const char *name, *size, *option, *target, *err, *left;
  } cases[] = {
      {"trace", "16k", "--trace", "t.jsonl", "quillon: can't write the trace */t.jsonl: No space left on device", ""},
      {"sheet", "64k", "--sheet", "s.png", "quillon: can't write the contact sheet */s.png*", ""},
      {"dump", "128k", "--dump", "frames", "quillon: can't write the frame */frames/0000*.png*", "frames\n"},
      {"record", "256k", "--record", "r.mp4", "quillon: recording */r.mp4 failed: *", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    fs::create_directory(s.work + "/outputs");
    s.freeze();
    const char* script =
        "mount -t tmpfs -o size=\"$1\" tmpfs outputs 2>/dev/null || exit 77; "
        "TEMP=\"$2\" \"$3\" --headless --data \"$4\" --keys esc \"$5\" \"$PWD/outputs/$6\" >stdout.txt 2>stderr.txt; "
        "echo \"code $?\"; ls -A outputs; [ -d outputs/frames ] && ls outputs/frames | tail -1; true";
    support::Result r = in_mount_namespace(script, {c.size, s.temp, QUILLON_BIN, s.data, c.option, c.target}, s.work);
    if (r.status == 77) GTEST_SKIP() << "no mount namespace with a tmpfs here";
    // The program's own lines (a recording also shows its progress, and
    // ffmpeg its reason).
    std::string err;
    for (const std::string& line : support::read_lines(s.work + "/stderr.txt"))
      if (line.rfind("quillon: ", 0) == 0) err += line + "\n";
    EXPECT_TRUE(glob_match(err, std::string(c.err) + "\n")) << err;
    ASSERT_EQ(r.out.substr(0, 7), "code 3\n") << r.out;
    std::string left = r.out.substr(7);
    if (std::string(c.name) == "dump") {
      // The frames before the one that did not fit stay; that one goes.
      size_t last = left.find('\n', 7);
      ASSERT_NE(last, std::string::npos) << left;
      std::string last_kept = left.substr(7, last - 7);
      EXPECT_EQ(err.find(last_kept), std::string::npos) << "the frame cut short is still there: " << last_kept;
    } else {
      EXPECT_EQ(left, c.left);
    }
    EXPECT_EQ(snapshot(s.temp), s.temp_before);
  }
}

// --dump makes its directory as mkdir -p does, or stops the run at once.
TEST(Faults, DumpDirectory) {
  NEED_DATA();
  Scene s;
  std::string nested = s.work + "/outputs/a/b";
  Launch made;
  made.args = {"--keys", s.work + "/esc", "--dump", nested, "--dump-at", "1,3"};
  Outcome o = s.run(made);
  expect_clean_end(s, o, 0, "");
  EXPECT_TRUE(fs::exists(nested + "/000001.png") && fs::exists(nested + "/000003.png"));
  EXPECT_FALSE(fs::exists(nested + "/000002.png"));

  spit(s.work + "/outputs/file", "in the way");
  Launch blocked;
  blocked.args = {"--keys", s.work + "/esc", "--dump", s.work + "/outputs/file/frames"};
  o = s.run(blocked);
  expect_clean_end(s, o, 2, "quillon: can't make the dump directory */outputs/file/frames: *");
  EXPECT_TRUE(o.trace.empty()) << "the show began";
}

// Values that are empty, malformed or out of range are a bad command line:
// exit 2 with the reason first, before anything starts.
TEST(Faults, BadOptionValues) {
  NEED_DATA();
  Scene s;
  fs::create_directory(s.work + "/outputs");
  spit(s.work + "/keys", "99999999999999999999 press esc\n");
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"--trace", ""}, "quillon: bad value for --trace: ''"},
      {{"--sheet", ""}, "quillon: bad value for --sheet: ''"},
      {{"--part", ""}, "quillon: bad value for --part: ''"},
      {{"--dump", ""}, "quillon: bad value for --dump: ''"},
      {{"--dump", "@/outputs", "--dump-at", ""}, "quillon: bad value for --dump-at: ''"},
      {{"--dump", "@/outputs", "--dump-at", "5,"}, "quillon: bad value for --dump-at: '5,'"},
      {{"--fps", " 5"}, "quillon: bad value for --fps: ' 5'"},
      {{"--fps", "+5"}, "quillon: bad value for --fps: '+5'"},
      {{"--record-scale", "0"}, "quillon: bad value for --record-scale: '0'"},
      {{"--record-scale", "7"}, "quillon: bad value for --record-scale: '7'"},
      {{"--record-audio", ""}, "quillon: bad value for --record-audio: ''"},
      {{"--record", "@/outputs/show.avi"},
       "quillon: can't record */outputs/show.avi: the name must end in .mp4, .mkv or .webm"},
      {{"--record", "@/outputs/show.mp4", "--record-audio", "@/outputs/music.mp3"},
       "quillon: can't record */outputs/music.mp3: the name must end in .wav or .flac"},
      {{"--keys", "@/outputs"}, "quillon: can't read key script */outputs"},
      {{"--keys", "@/keys"}, "quillon: */keys:1: expected 'N press|release KEY'"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(!a.empty() && a[0] == '@' ? s.work + a.substr(1) : a);
    SCOPED_TRACE(args[0] + " '" + args.back() + "'");
    Launch l;
    l.args = args;
    Outcome o = s.run(l);
    EXPECT_EQ(o.code, 2);
    std::string first = o.err.substr(0, o.err.find('\n') + 1);
    EXPECT_TRUE(glob_match(first, std::string(c.err) + "\n")) << o.err;
    EXPECT_EQ(o.out, "") << "the show began";
    EXPECT_TRUE(fs::is_empty(s.work + "/outputs"));
  }
}

// Every output's place is checked before anything starts: one that cannot
// take its file is a usage error (exit 2), as for the trace and the dumps,
// not a failure after the whole show.
TEST(Faults, OutputPlacesAreCheckedAtStart) {
  NEED_DATA();
  Scene s;
  fs::create_directory(s.work + "/outputs");
  const std::string long_name = s.work + "/outputs/" + std::string(100000, 'n');
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--sheet", "/"}, "quillon: can't write the contact sheet /: Is a directory"},
      {{"--sheet", long_name}, "quillon: can't write the contact sheet " + long_name + ": File name too long"},
      {{"--sheet", "@/outputs/none/s.png"}, "quillon: can't write the contact sheet */outputs/none/s.png: No such file or directory"},
      {{"--bench", "--bench-json", "/"}, "quillon: can't write the benchmark figures /: Is a directory"},
      {{"--record", "/"}, "quillon: can't record /: Is a directory"},
      {{"--trace", "/"}, "quillon: can't write trace /: Is a directory"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(!a.empty() && a[0] == '@' ? s.work + a.substr(1) : a);
    SCOPED_TRACE(args[0] + " " + args.back().substr(0, 60));
    Launch l;
    l.args = args;
    Outcome o = s.run(l);
    expect_clean_end(s, o, 2, c.err);
    EXPECT_EQ(o.out, "") << "the show began";
    EXPECT_TRUE(fs::is_empty(s.work + "/outputs"));
  }
}

// A run cut short (a signal, or no memory to start the encoder) leaves no
// output at all, not even part of one, and says so in one line.
TEST(Faults, RunCutShortLeavesNoOutput) {
  NEED_DATA();
  Scene s;
  const std::string out = s.work + "/outputs";
  fs::create_directory(out);
  fs::create_directory(out + "/frames");
  Launch l;
  l.tag = "all";
  l.args = {"--keys",  s.work + "/esc", "--fps", "300", "--sheet", out + "/s.png", "--dump", out + "/frames",
            "--dump-every", "20", "--bench", "--bench-json", out + "/b.json", "--record", out + "/r.mp4"};
  l.signal = SIGTERM;
  auto dumped = [out] { return fs::exists(out + "/frames/000040.png"); };
  l.signal_when = dumped;
  Outcome o = s.run(l);
  // The recorder's progress lines aside, one line.
  std::string err;
  for (const std::string& line : support::read_lines(s.work + "/stderrall.txt"))
    if (line.rfind("recording ", 0) != 0) err += line + "\n";
  o.err = err;
  expect_clean_end(s, o, 128 + SIGTERM, "quillon: terminated, ending the show");
  EXPECT_TRUE(o.trace.empty()) << "the trace of a run cut short is left";
  EXPECT_TRUE(fs::is_empty(out + "/frames")) << "dumped frames are left";
  fs::remove(out + "/frames");
  EXPECT_TRUE(fs::is_empty(out)) << "a partial output is left";

  // posix_spawnp fails for memory: out of memory (exit 1), in one line.
  Launch spawn;
  spawn.args = {"--keys", s.work + "/esc", "--record", out + "/r.mp4"};
  spawn.env = {{"LD_PRELOAD", SPAWN_NO_MEMORY}, {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0:verify_asan_link_order=0"}};
  o = s.run(spawn);
  expect_clean_end(s, o, 1, "quillon: out of memory");
  EXPECT_EQ(o.out, "") << "the show began";
  EXPECT_TRUE(fs::is_empty(out));
}

// The lines of a key script take effect in the order of their numbers: a
// script written backwards plays as the same script in order.
TEST(Faults, KeyScriptOrder) {
  NEED_DATA();
  Scene s;
  std::vector<std::vector<std::string>> traces;
  for (const char* script : {"0 press enter\n300 press esc\n", "300 press esc\n0 press enter\n"}) {
    spit(s.work + "/keys", script);
    Launch l;
    l.args = {"--keys", s.work + "/keys"};
    Outcome o = s.run(l);
    expect_clean_end(s, o, 0, "");
    traces.push_back(o.trace);
  }
  EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
