// The window's keys reach the key table even when a press and its release
// come in one batch of host events (scripted input, VNC, on-screen
// keyboards): the press stays in the table until the show has read it.
// Real SDL events (SDL's dummy video) through the host and the run.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "input/multikey.h"
#include "platform/host/window.h"
#include "platform/run/events.h"
#include "tests/support/process.h"

namespace {

// One round between two reads of the table: the events sent (+K a press,
// -K a release; K is E Escape, R Return, L the grey Left arrow; "| " the
// events taken so far), then the entries expected after the events were
// taken, then a read.
struct round {
  std::string events;
  std::string expect;  // "E1 R0": Escape down, Return up
};

struct sequence {
  const char* what;
  std::vector<round> rounds;
};

SDL_Scancode scancode_of(char k) {
  return k == 'E' ? SDL_SCANCODE_ESCAPE : k == 'R' ? SDL_SCANCODE_RETURN : SDL_SCANCODE_LEFT;
}
int entry_of(char k) { return k == 'E' ? 1 : k == 'R' ? 28 : 75; }

void push(char sign, char k) {
  SDL_Event e{};
  e.type = sign == '+' ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = sign == '+' ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = scancode_of(k);
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode_of(k));
  SDL_PushEvent(&e);
}

// Empty when every round holds; else what went wrong.
std::string play(const sequence& s) {
  for (size_t i = 0; i < s.rounds.size(); ++i) {
    const round& r = s.rounds[i];
    for (size_t j = 0; j + 1 < r.events.size(); j += 3) {
      if (r.events[j] == '|') events_pump();
      else push(r.events[j], r.events[j + 1]);
    }
    events_pump();
    for (size_t j = 0; j + 1 < r.expect.size(); j += 3) {
      int want = r.expect[j + 1] - '0';
      if (key_table[entry_of(r.expect[j])] != want)
        return std::string(s.what) + ": round " + std::to_string(i + 1) + ": " + r.expect.substr(j, 2) + " expected";
    }
    events_table_read();
  }
  return "";
}

TEST(WindowKeys, PressAndReleaseInOneBatchAreBothSeen) {
  const std::vector<sequence> cases = {
      {"a tap of Return", {{"+R -R", "R1"}, {"", "R0"}}},
      {"a tap of Escape", {{"+E -E", "E1"}, {"", "E0"}}},
      {"a tap of an extended key", {{"+L -L", "L1"}, {"", "L0"}}},
      {"a press and a release in two batches between reads", {{"+R |  -R", "R1"}, {"", "R0"}}},
      {"two taps in one batch: each seen once", {{"+R -R +R -R", "R1"}, {"", "R0"}, {"", "R1"}, {"", "R0"}}},
      {"another key is not held back", {{"+R -R +E", "R1 E1"}, {"-E", "R0 E0"}}},
      {"a release after a read goes at once", {{"+E", "E1"}, {"-E", "E0"}}},
  };
  support::Result r = support::run_child([&] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!host_video_start()) std::exit(2);
    init_multikey();
    for (const sequence& s : cases) {
      std::string bad = play(s);
      if (!bad.empty()) {
        std::fprintf(stdout, "%s\n", bad.c_str());
        std::exit(1);
      }
    }
    deinit_multikey();
    host_video_stop();
  });
  EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace
