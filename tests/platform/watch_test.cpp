// Watching the show, headless: --part starts at any step with the very
// frames of the whole show, and a scripted tap of Escape ends one part.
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

struct golden_step {
  std::string name;
  long first = 0, presents = 0;  // its first presentation and how many
};

struct golden_show {
  std::map<long, std::string> hash;  // by presentation number
  std::vector<golden_step> steps;
};

const golden_show& golden() {
  static golden_show g = [] {
    golden_show r;
    long next = 1;
    for (const std::string& l : read_lines(std::string(QUILLON_SOURCE) + "/tests/golden/show.golden")) {
      std::istringstream in(l);
      std::string a, b, c, d;
      in >> a >> b;
      if (a == "part") {
        long n;
        in >> n;
        r.steps.push_back({b, next - n, n});
      } else if (!a.empty() && a[0] >= '0' && a[0] <= '9') {
        in >> c >> d;
        r.hash[std::stol(a)] = d;
        next = std::stol(a) + 1;
      }
    }
    return r;
  }();
  return g;
}

struct traced {
  int code;
  std::vector<std::string> lines;
};

traced run(const std::string& tag, const std::string& args, const std::string& keys = "") {
  std::string work = make_temp_dir(tag.c_str()), temp = make_temp_dir((tag + "-temp").c_str());
  std::string a = "--headless --data " + quote(QUILLON_DATA) + " --trace t.jsonl " + args;
  if (!keys.empty()) {
    std::ofstream(work + "/keys.txt") << keys;
    a += " --keys keys.txt";
  }
  traced t{run_show(work, temp, a), read_lines(work + "/t.jsonl")};
  std::filesystem::remove_all(work);
  std::filesystem::remove_all(temp);
  return t;
}

// Presentations of each step, in order, from the trace's part lines.
std::vector<std::pair<std::string, long>> step_counts(const std::vector<std::string>& lines) {
  std::vector<std::pair<std::string, long>> r;
  for (const std::string& l : lines)
    if (field(l, "ev") == "part") r.push_back({field(l, "part"), std::stol(field(l, "presents"))});
  return r;
}

// Started at any step, the show presents exactly the frames of the whole
// show from that step on: the steps before it left the same state. (Escape,
// held from the step's last frame on, cuts the rest of the show short.)
TEST(Watch, PartStartsWithTheWholeShowsFrames) {
  ASSERT_TRUE(have_data());
  const golden_show& g = golden();
  std::map<std::string, int> seen;
  for (size_t i = 1; i < g.steps.size(); ++i) {
    const golden_step& s = g.steps[i];
    int k = ++seen[s.name];
    std::string label = k == 1 ? s.name : s.name + ":" + std::to_string(k);
    // Any case will do.
    if (i % 2) {
      for (char& c : label) c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    long last = s.first + s.presents - 1;
    traced t = run("part", "--part " + label, "0 press enter\n" + std::to_string(last) + " press esc\n");
    ASSERT_EQ(t.code, 0) << label;
    long n = s.first;
    for (const std::string& l : t.lines) {
      if (!field(l, "ev").empty() || n > last) continue;
      ASSERT_EQ(std::stol(field(l, "n")), n) << label << ": " << l;
      ASSERT_EQ(field(l, "hash"), g.hash.at(n)) << label << ": presentation " << n;
      ++n;
    }
    EXPECT_EQ(n, last + 1) << label << ": every frame of the step";
    // The setup screen is shown as ever; the trace goes on with the chosen step.
    std::vector<std::pair<std::string, long>> counts = step_counts(t.lines);
    ASSERT_GE(counts.size(), 2u) << label;
    EXPECT_EQ(counts[0].first, "setup");
    EXPECT_EQ(counts[1].first, s.name) << label;
    EXPECT_EQ(counts[1].second, s.presents) << label;
  }
}

// A press and a release one presentation apart, in any part that tests
// Escape: that part ends early and the step after it runs its full count.
// (The run starts at the part, and Escape held after the next step cuts the
// rest short.) Held from the start, Escape gives the short show of 1137
// presentations. Both hold as well after a setup screen that took
// presentations of its own: the script's later lines count the show's.
TEST(Watch, EscapeTapEndsOnePart) {
  ASSERT_TRUE(have_data());
  const golden_show& g = golden();
  const std::string at_once = "0 press enter\n", walked = "1 press right\n2 press left\n3 press enter\n";
  const std::vector<std::pair<std::string, std::string>> tested = {
      {"title", at_once},     {"PhongPart", at_once}, {"quillonmetal", at_once}, {"ship", at_once},
      {"TexMorph", at_once},  {"bowl", at_once},      {"MotionBlur", at_once},   {"BumpPart", at_once},
      {"PhongTex", at_once},  {"LivingVirus", at_once}, {"EndPart", at_once},    {"PhongPart", walked}};
  for (const auto& [part, setup] : tested) {
    size_t at = 0;
    while (g.steps[at].name != part) ++at;
    long press = g.steps[at].first + 2;
    std::string keys = setup + std::to_string(press) + " press esc\n" + std::to_string(press + 1) + " release esc\n";
    // The part presents up to the press; the next step runs in full, then
    // Escape is held again.
    long next_ends = at + 1 < g.steps.size() ? press + g.steps[at + 1].presents : 0;
    if (next_ends) keys += std::to_string(next_ends) + " press esc\n";
    traced t = run("tap", "--part " + part, keys);
    ASSERT_EQ(t.code, 0) << part;
    std::vector<std::pair<std::string, long>> counts = step_counts(t.lines);
    ASSERT_GE(counts.size(), next_ends ? 3u : 2u) << part;
    EXPECT_EQ(counts[0].first, "setup");
    EXPECT_EQ(counts[0].second, setup == walked ? 3 : 0) << part;
    EXPECT_EQ(counts[1].first, part);
    EXPECT_LT(counts[1].second, g.steps[at].presents) << part << " ends early";
    if (next_ends) {
      EXPECT_EQ(counts[2].second, g.steps[at + 1].presents) << "after " << part << ": " << counts[2].first;
    }
  }
  // Held from the start, or from the setup screen's third presentation
  // (Escape accepts it too).
  for (const char* keys : {"0 press esc\n", "1 press right\n2 press left\n3 press esc\n"}) {
    traced held = run("held", "", keys);
    ASSERT_EQ(held.code, 0) << keys;
    long presents = 0;
    for (auto& c : step_counts(held.lines))
      if (c.first != "setup") presents += c.second;
    EXPECT_EQ(presents, 1137) << keys;
  }
}

}  // namespace
