// The window's pace schedule: frames on an absolute grid, late frames that
// do not make the next ones rush, and a fresh start after a stall.
#include <gtest/gtest.h>

#include "platform/run/pace.h"

namespace {

constexpr int64_t ms = 1000000;

// Presents frames that are ready at the given times (ms after the first)
// and returns the times they are presented at (ms after the first).
std::vector<double> present(int fps, const std::vector<double>& ready) {
  pace_schedule s;
  std::vector<double> at;
  const int64_t t0 = 5000 * ms;
  for (double r : ready) at.push_back(double(pace_next(s, t0 + int64_t(r * ms), fps) - t0) / ms);
  return at;
}

TEST(Pace, Schedule) {
  struct {
    const char* what;
    int fps;
    std::vector<double> ready, shown;
  } cases[] = {
      // Frames ready early wait for their grid time; 1/30 s does not drift
      // (frame 30 is at exactly one second).
      {"on time", 30, {0, 1, 2, 3}, {0, 1000.0 / 30, 2000.0 / 30, 100}},
      {"no drift", 3, {0, 1, 2, 3}, {0, 1000.0 / 3, 2000.0 / 3, 1000}},
      // A little late: shown at once, the next one keeps to the grid.
      {"slightly late", 10, {0, 110, 150}, {0, 110, 200}},
      // Late by more than a period: the missed slot is given up, so the
      // next frame waits for a slot half a period away instead of rushing.
      {"late, no rush", 10, {0, 180, 190}, {0, 180, 300}},
      {"just before a slot", 10, {0, 195, 196}, {0, 195, 300}},
      // Longer than a stall (four periods, at least 100 ms): a new grid from now.
      {"stall", 10, {0, 100, 900, 901}, {0, 100, 900, 1000}},
      {"stall at 1000 fps", 1000, {0, 1, 150, 150}, {0, 1, 150, 151}},
  };
  for (auto& c : cases) {
    std::vector<double> got = present(c.fps, c.ready);
    ASSERT_EQ(got.size(), c.shown.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.shown[i], 1e-5) << c.what << ", frame " << i;
  }
}

TEST(Pace, RateChangeStartsAgain) {
  pace_schedule s;
  EXPECT_EQ(pace_next(s, 1000 * ms, 10), 1000 * ms);
  EXPECT_EQ(pace_next(s, 1001 * ms, 10), 1100 * ms);
  EXPECT_EQ(pace_next(s, 1102 * ms, 20), 1102 * ms);
  EXPECT_EQ(pace_next(s, 1103 * ms, 20), 1152 * ms);
}

}  // namespace
