// The program end to end, headless: the sequence of steps in the trace, the
// command line, scripted keys and frame dumps.
#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/show.h"

namespace fs = std::filesystem;
using namespace support;

namespace {

// Runs the program headless as a child process in fresh temporary directories and judges it by its
// exit code, its output, its trace and the pictures it dumps. Most runs write t.jsonl into the
// working directory, and the tests read it back line by line once the program has ended. This list
// is the order in which the part events of a full run must appear; a name that occurs twice, such
// as still or clear, stands for two separate steps.
const std::vector<std::string> sequence = {
    "setup",     "start",      "Intro",    "still",  "still",    "title",    "clear",       "PhongPart",   "quillonmetal",
    "ship",      "TexMorph",   "bowl",     "MotionBlur", "PicPart", "clear", "BumpPart", "PhongTex", "LivingVirus", "EndPart"};

struct ShowRun {
  // These must be declared before work and temp, because members are initialised in order of
  // declaration and the two strings copy their paths from here.
  TempDir work_dir, temp_dir;
  std::string work = work_dir.path, temp = temp_dir.path;
  int code = -1;
  std::vector<std::string> trace;
  explicit ShowRun(const std::string& tag) : work_dir(tag), temp_dir(tag + "-temp") {}
};

// Runs the show in new directories and collects its exit code and trace. The extra arguments go at
// the end of a shell command line, so they may hold a redirection too.
ShowRun show(const std::string& tag, const std::string& args) {
  ShowRun r(tag);
  r.code = run_show(r.work, r.temp, "--headless --data " + quote(QUILLON_DATA) + " --trace t.jsonl " + args);
  r.trace = read_lines(r.work + "/t.jsonl");
  return r;
}

TEST(Show, TraceFollowsTheSequenceAndRepeats) {
  ASSERT_TRUE(have_data()) << "the build makes and packs the data set";
  ShowRun a = show("seq", "");
  ASSERT_EQ(a.code, 0) << read_file(a.work + "/stderr.txt");
  std::vector<std::string> steps;
  std::vector<std::string> hashes;
  long n = 0, in_step = 0;
  for (const std::string& l : a.trace) {
    // A part line follows the frames of its step. After frames 0, 1 and 2, in_step is 3 and must
    // equal presents, then counting restarts at 0. Events of other kinds match neither branch.
    if (field(l, "ev") == "part") {
      steps.push_back(field(l, "part"));
      EXPECT_EQ(std::stol(field(l, "presents")), in_step) << l;
      in_step = 0;
    } else if (field(l, "ev").empty()) {
      // n runs from 1 through the whole show, while frame starts at 0 in each step; hence one
      // counter is raised before the comparison and the other after it.
      EXPECT_EQ(std::stol(field(l, "n")), ++n);
      EXPECT_EQ(std::stol(field(l, "frame")), in_step++);
      EXPECT_EQ(field(l, "hash").size(), 16u);
      hashes.push_back(field(l, "hash"));
    }
  }
  EXPECT_EQ(steps, sequence);
  EXPECT_EQ(a.trace.back(), "{\"ev\":\"exit\",\"code\":0}");
  // The extracted files are gone again.
  EXPECT_TRUE(fs::is_empty(a.temp));

  ShowRun b = show("seq2", "");
  ASSERT_EQ(b.code, 0);
  std::vector<std::string> hashes2;
  for (const std::string& l : b.trace)
    if (field(l, "ev").empty()) hashes2.push_back(field(l, "hash"));
  // The lists are compared whole, so the number and order of the frames must repeat as well as
  // their content.
  EXPECT_EQ(hashes, hashes2);
}

TEST(Show, EscapeScriptAndDumps) {
  ASSERT_TRUE(have_data()) << "the build makes and packs the data set";
  ShowRun r = show("keys", "--keys keys.txt --dump d --dump-at 1,3 2>/dev/null");
  // (keys.txt does not exist yet: a bad script is a usage error)
  EXPECT_EQ(r.code, 2);
  // The unnamed stream is closed at the end of this statement, so the script is completely written
  // before the program reads it.
  std::ofstream(r.work + "/keys.txt") << "# hold Escape from the start\n0 press esc\n";
  fs::create_directory(r.work + "/d");
  int code = run_show(r.work, r.temp, "--headless --data " + quote(QUILLON_DATA) +
                                          " --trace t.jsonl --keys keys.txt --dump d --dump-at 1,3");
  ASSERT_EQ(code, 0);
  std::vector<std::string> lines = read_lines(r.work + "/t.jsonl");
  // Escape held: the setup screen is skipped, so the first presentation is the music start.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "{\"ev\":\"part\",\"part\":\"setup\",\"presents\":0}");
  EXPECT_TRUE(fs::exists(r.work + "/d/000001.png"));
  EXPECT_TRUE(fs::exists(r.work + "/d/000003.png"));
  // Presentation 2 lies between the two requested ones and must leave no file.
  EXPECT_FALSE(fs::exists(r.work + "/d/000002.png"));
  std::string png = read_file(r.work + "/d/000001.png");
  // 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 for length, 4 for type, 13 of
  // data and 4 of checksum. The bytes read below all lie within them.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // IHDR: 640 x 480, 8-bit indexed
  EXPECT_EQ(uint8_t(png[18]), 640 >> 8);
  // PNG stores numbers with the high byte first, width in bytes 16 to 19 and height in 20 to 23.
  // 640 is 2 * 256 + 128, so bytes 18 and 19 are 2 and 128.
  EXPECT_EQ(uint8_t(png[19]), 640 & 255);
  EXPECT_EQ(uint8_t(png[22]), 480 >> 8);
  // Byte 25 is the colour type, where 3 means a palette.
  EXPECT_EQ(uint8_t(png[25]), 3);
}

TEST(Show, CommandLine) {
  TempDir dir("cli");
  const std::string& work = dir.path;
  struct {
    std::string args;
    int code;
    // A piece of text that must occur somewhere in the output, not the whole of it.
    std::string out;
  } cases[] = {
      {"--bogus", 2, "usage: quillon"},
      {"--fps", 2, "needs a value"},
      {"--fps 1001", 2, "bad value"},
      {"--scale 0", 2, "bad value"},
      {"--part nowhere", 2, "no step 'nowhere'"},
      {"--fps 0 --scale fit --part list", 0, "\nstill:2\n"},
      {"--dump-every 3", 2, "need --dump"},
      {"--help", 0, "--trace FILE"},
      {"--version", 0, "quillon "},
      {"-h", 0, "--trace FILE"},
      {"-v", 0, "quillon "},
      {"-x", 2, "unknown option '-x'"},
      {"--screenshot-dir", 2, "needs a value"},
      {"--config \"\"", 2, "bad value for --config"},
      {"--config a.conf --no-config", 2, "exclude each other"},
  };
  for (auto& c : cases) {
    int code = run_show(work, work, c.args);
    EXPECT_EQ(code, c.code) << c.args;
    // The two streams are joined, so a case need not say which one carries its text.
    std::string out = read_file(work + "/stdout.txt") + read_file(work + "/stderr.txt");
    EXPECT_NE(out.find(c.out), std::string::npos) << c.args << ": " << out;
  }
  // The script knows press and release but not push, and the message must name the file and the
  // line.
  std::ofstream(work + "/bad.txt") << "5 push esc\n";
  EXPECT_EQ(run_show(work, work, "--keys bad.txt"), 2);
  EXPECT_NE(read_file(work + "/stderr.txt").find("bad.txt:1"), std::string::npos);
}

}  // namespace

namespace {

// Started elsewhere without --data, the program takes the data set that the
// build puts beside it; a directory named with --data is used as it is.
TEST(Show, DataBesideTheProgram) {
  TempDir work_dir("beside"), temp_dir("beside-temp");
  const std::string &work = work_dir.path, &temp = temp_dir.path;
  // Escape held from the start cuts the show short.
  std::ofstream(work + "/keys.txt") << "0 press esc\n";
  EXPECT_EQ(run_show(work, temp, "--headless --keys keys.txt --trace t.jsonl"), 0)
      << read_file(work + "/stderr.txt");
  EXPECT_EQ(read_lines(work + "/t.jsonl").back(), "{\"ev\":\"exit\",\"code\":0}");
  // The working directory holds no quillon.pak. The run has to fail here, since falling back to
  // the data beside the program would let it succeed.
  EXPECT_EQ(run_show(work, temp, "--headless --data ."), 255);
  EXPECT_NE(read_file(work + "/stdout.txt").find("\nCan't open quillon.pak\n"), std::string::npos);
}

}  // namespace
