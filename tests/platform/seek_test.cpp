// Seeking end to end, headless: 'N seek M' script lines and --start land on
// exactly the golden show's frames, back and forward, at every step's start
// and inside steps; a script's lines take effect once; the seek keys' moves
// over a table of chapters.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/run/seek.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/show.h"

using namespace support;

namespace {

const std::string golden_path = std::string(QUILLON_SOURCE) + "/tests/golden/show.golden";

struct golden_show {
  std::map<long, std::string> hash;       // by presentation
  std::vector<std::pair<std::string, long>> steps;  // name, first presentation
  std::vector<double> seconds{0.0};       // the show's time at 30 frames a second, by presentation
};

// Reads show.golden: the frames, the steps' first presentations, and the
// show's time at each presentation (the music starts right after the first;
// a presentation comes a period after the one before, or at a wait's end).
golden_show read_golden() {
  golden_show g;
  std::string last_step;
  long periods = 0, wait_ms = 0;
  bool after_wait = false;
  for (const std::string& l : read_lines(golden_path)) {
    std::istringstream in(l);
    std::string a, b;
    in >> a >> b;
    if (a == "delay") {
      wait_ms += std::stol(b);
      after_wait = true;
    } else if (!a.empty() && std::isdigit(static_cast<unsigned char>(a[0]))) {
      long n = std::stol(a), frame;
      std::string h;
      in >> frame >> h;
      g.hash[n] = h;
      if (frame == 0) g.steps.push_back({b, n});
      if (n > 1 && !after_wait) ++periods;
      after_wait = false;
      g.seconds.push_back(n == 1 ? 0.0 : wait_ms / 1000.0 + periods / 30.0);
    }
  }
  return g;
}

struct seek_run {
  int code = -1;
  std::string err;
  std::vector<std::string> trace;
};

seek_run run(const std::string& tag, const std::string& keys, const std::string& args = "") {
  TempDir work(tag), temp(tag + "-temp");
  std::string a = "--headless --data " + quote(QUILLON_DATA) + " --trace t.jsonl " + args;
  if (!keys.empty()) {
    write_file(work.path + "/keys.txt", keys);
    a += " --keys keys.txt";
  }
  seek_run r;
  r.code = run_show(work.path, temp.path, a);
  r.err = read_file(work.path + "/stderr.txt");
  r.trace = read_lines(work.path + "/t.jsonl");
  return r;
}

struct landing {
  long from, to, first_n;  // first_n: the presentation right after the seek event
};

// Every frame of the trace against the golden hash of its n; the seeks with
// the presentation that follows each.
std::vector<landing> check_frames(const seek_run& r, const golden_show& g, long* frames) {
  std::vector<landing> seeks;
  long bad = 0, first_bad = 0;
  *frames = 0;
  for (const std::string& l : r.trace) {
    if (field(l, "ev") == "seek") {
      seeks.push_back({std::stol(field(l, "from")), std::stol(field(l, "to")), -1});
      continue;
    }
    if (!field(l, "ev").empty()) continue;
    long n = std::stol(field(l, "n"));
    ++*frames;
    if (!seeks.empty() && seeks.back().first_n < 0) seeks.back().first_n = n;
    if (g.hash.at(n) != field(l, "hash") && bad++ == 0) first_bad = n;
  }
  EXPECT_EQ(bad, 0) << bad << " frames differ from the golden show, the first presentation " << first_bad;
  return seeks;
}

#define NEED_DATA() ASSERT_TRUE(have_data()) << "the build makes and packs the data set"

// Back from a later step to the start of every step and to a point inside
// it (each time right after landing in the step that follows it), and to
// presentation 1: every frame after each landing is the golden one, the
// replayed steps whole.
TEST(Seek, BackToEveryStepAndInsideItLandsOnTheGoldenFrames) {
  NEED_DATA();
  golden_show g = read_golden();
  std::vector<std::pair<long, long>> lines{{3, 1}};  // (N, M)
  long at = 4;
  for (size_t k = 0; k + 1 < g.steps.size(); ++k) {
    long first = g.steps[k].second, next = g.steps[k + 1].second;
    lines.push_back({at, next + 5});           // into the next step
    lines.push_back({next + 6, first});        // back to this one's start
    lines.push_back({next + 7, first + (next - first) * 2 / 3});  // back inside it
    at = next + 8;
  }
  // Each line comes after the one before and after its landing (short steps
  // crowd them).
  std::string keys = "0 press enter\n";
  for (size_t i = 1; i < lines.size(); ++i)
    lines[i].first = std::max({lines[i].first, lines[i - 1].first + 1, lines[i - 1].second + 1});
  for (const auto& l : lines) keys += std::to_string(l.first) + " seek " + std::to_string(l.second) + "\n";
  seek_run r = run("seek-back", keys);
  ASSERT_EQ(r.code, 0) << r.err;
  long frames = 0;
  std::vector<landing> seeks = check_frames(r, g, &frames);
  ASSERT_EQ(seeks.size(), lines.size());
  for (size_t i = 0; i < seeks.size(); ++i) {
    EXPECT_EQ(seeks[i].from, lines[i].first) << "seek " << i;
    EXPECT_EQ(seeks[i].to, lines[i].second) << "seek " << i;
    EXPECT_EQ(seeks[i].first_n, lines[i].second) << "the presentation after seek " << i;
  }
  EXPECT_GT(frames, long(g.hash.size()));
  EXPECT_NE(r.trace.back().find("\"ev\":\"exit\",\"code\":0"), std::string::npos);
}

// Forward from step to step, landing a few frames before and on each step's
// start (so the step before runs from its snapshot to its end unseen); the
// first seek is asked for before the steps' unseen run.
TEST(Seek, ForwardAcrossEveryStepLandsOnTheGoldenFrames) {
  NEED_DATA();
  golden_show g = read_golden();
  // The first line comes before the sequence begins (after presentation 1).
  std::string keys = "0 press enter\n";
  long at = 1;
  size_t count = 0;
  for (size_t i = 1; i < g.steps.size(); ++i)
    for (long to : {g.steps[i].second - 3, g.steps[i].second}) {
      if (to <= at) continue;
      keys += std::to_string(at) + " seek " + std::to_string(to) + "\n";
      at = to + 1;
      ++count;
    }
  seek_run r = run("seek-forward", keys);
  ASSERT_EQ(r.code, 0) << r.err;
  long frames = 0;
  std::vector<landing> seeks = check_frames(r, g, &frames);
  ASSERT_EQ(seeks.size(), count);
  for (const landing& s : seeks) EXPECT_EQ(s.first_n, s.to);
}

// A tap of Escape ends the title early; a seek back to the title's start
// plays it whole as the golden show does (the tap is not replayed), and the
// seek line is taken once although its presentation comes again.
TEST(Seek, ScriptLinesTakeEffectOnce) {
  NEED_DATA();
  golden_show g = read_golden();
  long title = 0;
  for (const auto& s : g.steps)
    if (s.first == "title") title = s.second;
  ASSERT_GT(title, 0);
  std::ostringstream keys;
  keys << "0 press enter\n" << title + 5 << " press esc\n" << title + 6 << " release esc\n";
  keys << title + 40 << " seek " << title << "\n";
  seek_run r = run("seek-once", keys.str());
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<long> title_frames;
  long seeks = 0, frames_after = 0;
  for (const std::string& l : r.trace) {
    if (field(l, "ev") == "seek") ++seeks;
    if (!field(l, "ev").empty() || field(l, "part") != "title") continue;
    if (seeks == 1) {
      ++frames_after;
      EXPECT_EQ(g.hash.at(std::stol(field(l, "n"))), field(l, "hash")) << l;
    } else {
      title_frames.push_back(std::stol(field(l, "n")));
    }
  }
  EXPECT_EQ(seeks, 1);
  EXPECT_LT(title_frames.size(), 20u) << "the tap did not end the title";
  EXPECT_EQ(frames_after, 80) << "the title after the seek back";
}

// --start takes a presentation or a time at the default pace; the trace
// begins there with no seek event (a seek line ends each run early).
TEST(Seek, StartAtAPresentationOrATime) {
  NEED_DATA();
  golden_show g = read_golden();
  long last = long(g.hash.size());
  long at_30s = long(std::lower_bound(g.seconds.begin() + 1, g.seconds.end(), 30.0 - 1e-9) - g.seconds.begin());
  const struct {
    const char* arg;
    long first;
  } cases[] = {{"1", 1}, {"5000", 5000}, {"00:30", at_30s}, {"00:00", 1}, {"99999", last}};
  for (const auto& c : cases) {
    std::string keys = "0 press enter\n" + std::to_string(c.first + 3) + " seek " + std::to_string(last - 1) + "\n";
    seek_run r = run("seek-start", keys, std::string("--start ") + c.arg);
    ASSERT_EQ(r.code, 0) << c.arg << ": " << r.err;
    long frames = 0;
    std::vector<landing> seeks = check_frames(r, g, &frames);
    auto first = std::find_if(r.trace.begin(), r.trace.end(), [](const std::string& l) { return field(l, "ev").empty(); });
    ASSERT_NE(first, r.trace.end()) << c.arg;
    EXPECT_EQ(field(*first, "n"), std::to_string(c.first)) << c.arg;
    if (c.first + 3 < last) {
      ASSERT_EQ(seeks.size(), 1u) << c.arg;
      EXPECT_EQ(seeks[0].from, c.first + 3) << c.arg;
      EXPECT_EQ(frames, 4 + 2) << c.arg;
    } else {
      EXPECT_EQ(frames, last - c.first + 1) << c.arg;
    }
  }
}

TEST(Seek, BadStartsAndSeekLinesAreUsageErrors) {
  const struct {
    const char* args;
    const char* keys;
  } cases[] = {{"--start 0", ""},         {"--start 1:5", ""},          {"--start 01:60", ""},
               {"--start -4", ""},        {"--start 2x", ""},           {"--part Intro --start 10", ""},
               {"", "5 seek\n"},          {"", "5 seek 0\n"},           {"", "5 seek x\n"},
               {"", "5 seek 10 more\n"}};
  for (const auto& c : cases) {
    seek_run r = run("seek-usage", c.keys, c.args);
    EXPECT_EQ(r.code, 2) << c.args << " / " << c.keys;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << c.args << " / " << c.keys;
  }
}

// The seek keys' targets over a small table of chapters (what the steps'
// unseen run notes).
TEST(Seek, KeyMovesOverTheChapters) {
  seek_reset();
  for (long n = 2; n <= 1000; ++n) seek_note_time(n, n - 1, 0);
  seek_note_step("Intro", 2);
  seek_note_step("clear", 100);  // not a chapter
  seek_note_step("PhongPart", 101);
  seek_note_step("EndPart", 600);
  const struct {
    seek_move move;
    long from;
    int fps;
    long to;
  } cases[] = {
      {seek_move::back_5s, 400, 30, 250},         {seek_move::back_5s, 400, 60, 100},
      {seek_move::back_5s, 100, 30, 1},           {seek_move::forward_5s, 990, 30, 1000},
      {seek_move::forward_60s, 2, 30, 1000},      {seek_move::back_60s, 999, 30, 1},
      {seek_move::previous_part, 300, 30, 101},   {seek_move::previous_part, 101, 30, 2},
      {seek_move::previous_part, 2, 30, 1},       {seek_move::previous_part, 1, 30, 1},
      {seek_move::next_part, 1, 30, 2},           {seek_move::next_part, 100, 30, 101},
      {seek_move::next_part, 700, 30, 1000},      {seek_move::home, 700, 30, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(seek_target(c.move, c.from, c.fps), c.to) << int(c.move) << " from " << c.from << " at " << c.fps;
  EXPECT_EQ(seek_chapters().size(), 3u);
  EXPECT_EQ(seek_last(), 1000);
  EXPECT_EQ(seek_at_seconds(1.0), 31);
  EXPECT_DOUBLE_EQ(seek_seconds_at(31), 1.0);
  seek_request(5000);
  EXPECT_EQ(seek_pending(), 1000);
  seek_request(-3);
  EXPECT_EQ(seek_take(), 1);
  EXPECT_EQ(seek_pending(), -1);
  seek_reset();
}

}  // namespace
