// Moving the music on (for --part): after a seek the kit plays what it
// would have played at that time from the start, also past the song's end,
// where it loops to its own loop order.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "music/player.h"

namespace {

std::vector<int16_t> render(double seconds) {
  std::vector<int16_t> s(size_t(seconds * player_rate) * 2);
  player_render(s.data(), s.size() / 2);
  return s;
}

// Relative difference of two stretches of sound (0: the same).
double difference(const int16_t* a, const int16_t* b, size_t n) {
  double diff = 0, level = 0;
  for (size_t i = 0; i < n; ++i) {
    double d = double(a[i]) - b[i];
    diff += d * d;
    level += double(a[i]) * a[i];
  }
  return level > 0 ? std::sqrt(diff / level) : 1;
}

TEST(Player, SeekLandsWhereThePlayingWouldBe) {
  ASSERT_EQ(player_load_dmf((std::string(QUILLON_DATA) + "/fiction.dmf").c_str()), 0);
  player_start_music();
  // The song lasts 160 s and then loops: 170 s is 10 s into the loop.
  const double at[] = {100, 170};
  std::vector<int16_t> whole = render(at[1] + 2);
  for (double t : at) {
    player_seek(t);
    std::vector<int16_t> from_seek = render(2);
    // Notes struck before the time still sound in the whole run; a second
    // on, both play the same.
    size_t settle = size_t(player_rate) * 2, start = size_t(t * player_rate) * 2 + settle;
    EXPECT_LT(difference(whole.data() + start, from_seek.data() + settle, from_seek.size() - settle), 0.01)
        << "at " << t << " s";
  }
  player_kill_dmf();
}

}  // namespace
