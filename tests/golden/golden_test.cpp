// The golden show: a headless run of the whole show, every presentation's
// hash and every step's presentation count compared with show.golden.
//
// show.golden holds one line per presentation, "n step frame hash", and one
// line per event that shapes the run: "delay MS", "part STEP PRESENTS" at the
// end of each step, "exit CODE". tests/golden/update.sh writes it from a
// build; it changes only on purpose.
#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/show.h"

using namespace support;

namespace {

struct step {
  std::string name;
  long presents = -1;                    // from the step's end line
  std::vector<std::pair<long, std::string>> frames;  // (n, hash)
  std::vector<long> delays;
};

struct show_record {
  std::vector<step> steps;
  int exit_code = -1;
};

// Builds the record from lines in the golden file's form.
show_record parse(const std::vector<std::string>& lines) {
  show_record r;
  step open;
  for (const std::string& l : lines) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream in(l);
    std::string a, b;
    in >> a >> b;
    if (a == "delay") {
      open.delays.push_back(std::stol(b));
    } else if (a == "part") {
      open.name = b;
      in >> open.presents;
      r.steps.push_back(open);
      open = step();
    } else if (a == "exit") {
      r.exit_code = std::stoi(b);
    } else {
      long frame;
      std::string hash;
      in >> frame >> hash;
      open.frames.push_back({std::stol(a), hash});
    }
  }
  return r;
}

// The trace's JSON lines in the golden file's form (what update.sh does).
std::vector<std::string> golden_form(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  for (const std::string& l : trace) {
    std::string ev = field(l, "ev");
    if (ev.empty())
      out.push_back(field(l, "n") + " " + field(l, "part") + " " + field(l, "frame") + " " + field(l, "hash"));
    else if (ev == "delay")
      out.push_back("delay " + field(l, "ms"));
    else if (ev == "part")
      out.push_back("part " + field(l, "part") + " " + field(l, "presents"));
    else if (ev == "exit")
      out.push_back("exit " + field(l, "code"));
  }
  return out;
}

const std::string golden_path = std::string(QUILLON_SOURCE) + "/tests/golden/show.golden";

show_record golden() { return parse(read_lines(golden_path)); }

#define NEED_GOLDEN() \
  ASSERT_TRUE(std::filesystem::exists(golden_path)) << "no " << golden_path << ": run tests/golden/update.sh"

show_record run(const std::string& tag, const std::string& keys) {
  TempDir work_dir(tag), temp_dir(tag + "-temp");
  const std::string &work = work_dir.path, &temp = temp_dir.path;
  std::string args = "--headless --data " + quote(QUILLON_DATA) + " --trace t.jsonl";
  if (!keys.empty()) {
    std::ofstream(work + "/keys.txt") << keys;
    args += " --keys keys.txt";
  }
  int code = run_show(work, temp, args);
  EXPECT_EQ(code, 0) << read_file(work + "/stderr.txt");
  show_record r = parse(golden_form(read_lines(work + "/t.jsonl")));
  return r;
}

// Presentation counts and waits that the parts fix, whatever else the
// golden file says.
struct fixed_step {
  const char* name;
  long presents;
  std::vector<long> delays;
};
const fixed_step fixed[] = {
    {"start", 1, {}},       {"Intro", 550, {}},         {"still", 2, {3000}}, {"title", 80, {3000}},
    {"clear", 1, {}},       {"PhongPart", 175, {}},     {"quillonmetal", 245, {}}, {"ship", 287, {}},
};

const fixed_step* fixed_for(const std::string& name) {
  for (const fixed_step& f : fixed)
    if (name == f.name) return &f;
  return nullptr;
}

TEST(Golden, GoldenFileAgreesWithTheParts) {
  NEED_GOLDEN();
  show_record g = golden();
  ASSERT_FALSE(g.steps.empty()) << "tests/golden/show.golden is missing or empty";
  EXPECT_EQ(g.exit_code, 0);
  long n = 0;
  for (const step& s : g.steps) {
    EXPECT_EQ(long(s.frames.size()), s.presents) << s.name;
    for (const auto& f : s.frames) EXPECT_EQ(f.first, ++n) << s.name;
    if (const fixed_step* f = fixed_for(s.name)) {
      EXPECT_EQ(s.presents, f->presents) << s.name;
      EXPECT_EQ(s.delays, f->delays) << s.name;
    }
  }
}

TEST(Golden, ShowMatchesFrameByFrame) {
  NEED_GOLDEN();
  ASSERT_TRUE(have_data()) << "the build makes and packs the data set";
  show_record g = golden(), r = run("golden", "");
  EXPECT_EQ(r.exit_code, 0);
  std::vector<std::string> gnames, rnames;
  for (const step& s : g.steps) gnames.push_back(s.name);
  for (const step& s : r.steps) rnames.push_back(s.name);
  ASSERT_EQ(rnames, gnames) << "the sequence of steps differs from the golden file";
  for (size_t i = 0; i < g.steps.size(); ++i) {
    const step &want = g.steps[i], &got = r.steps[i];
    EXPECT_EQ(got.presents, want.presents) << "presentations of step " << i << " " << want.name;
    EXPECT_EQ(got.delays, want.delays) << "waits of step " << i << " " << want.name;
    size_t common = std::min(want.frames.size(), got.frames.size()), differ = 0, first = 0;
    for (size_t k = 0; k < common; ++k)
      if (got.frames[k].second != want.frames[k].second && differ++ == 0) first = k;
    EXPECT_EQ(differ, 0u) << differ << " of " << common << " frames of step " << i << " " << want.name
                          << " differ, the first at frame " << first << " (presentation "
                          << (common ? want.frames[first].first : 0) << ")";
  }
}

// Escape held from the very start: the setup screen is skipped, the Intro
// plays all its frames exactly as without the key, and the parts that test
// Escape draw nothing; the title still holds for three seconds.
TEST(Golden, EscapeHeldFromTheStart) {
  NEED_GOLDEN();
  ASSERT_TRUE(have_data()) << "the build makes and packs the data set";
  show_record g = golden(), r = run("golden-esc", "0 press esc\n");
  EXPECT_EQ(r.exit_code, 0);
  std::map<std::string, const step*> want;
  for (const step& s : g.steps) want.emplace(s.name, &s);
  const struct {
    const char* name;
    long presents;
    std::vector<long> delays;
  } expect[] = {{"setup", 0, {}},     {"Intro", 550, {}},        {"title", 0, {3000}},
                {"PhongPart", 0, {}}, {"quillonmetal", 0, {}}, {"ship", 0, {}}};
  for (const auto& e : expect) {
    const step* got = nullptr;
    for (const step& s : r.steps)
      if (s.name == e.name) got = &s;
    ASSERT_NE(got, nullptr) << e.name;
    EXPECT_EQ(got->presents, e.presents) << e.name;
    EXPECT_EQ(got->delays, e.delays) << e.name;
  }
  for (const step& s : r.steps)
    if (s.name == "Intro" && want.count("Intro")) {
      const step& w = *want["Intro"];
      ASSERT_EQ(s.frames.size(), w.frames.size());
      for (size_t k = 0; k < s.frames.size(); ++k)
        ASSERT_EQ(s.frames[k].second, w.frames[k].second) << "Intro frame " << k;
    }
}

}  // namespace
