#include "platform/run/sequence.h"

#include "platform/host/events.h"
#include "platform/run/events.h"
#include "platform/run/options.h"
#include "platform/run/run.h"
#include "platform/run/seek.h"
#include "platform/run/snapshot.h"
#include "platform/run/start_at.h"

#include <climits>
#include <string>
#include <vector>

namespace {

// The state at each step's start and the presentations before it.
std::vector<snapshot> at_start;
std::vector<long> presented_before;

bool seeking_possible() {
  if (!run_headless() || opt.start_at > 0 || opt.start_seconds >= 0) return true;
  for (const key_event& k : opt.keys)
    if (k.seek_to >= 0) return true;
  return false;
}

// The whole sequence unseen, as a whole show runs it.
void run_unseen(const sequence_step* steps, size_t count) {
  start_at_skip_to(LONG_MAX);
  events_seek_begins();
  for (size_t i = 0; i < count; ++i) {
    at_start.push_back(snapshot_take());
    presented_before.push_back(run_presents());
    seek_note_step(steps[i].name, run_presents() + 1);
    run_set_step(steps[i].name);
    steps[i].run();
  }
}

// Where the show starts after the unseen run: --start, --part or a seek
// already asked for, or the sequence's first presentation.
long starting_point(const sequence_step* steps, size_t count) {
  if (opt.start_at > 0) return opt.start_at;
  if (opt.start_seconds >= 0) return seek_at_seconds(opt.start_seconds);
  if (!opt.part.empty()) {
    // --part's names count the setup screen and the music's start first.
    std::vector<std::string> names{"setup", "start"};
    for (size_t i = 0; i < count; ++i) names.push_back(steps[i].name);
    int i = start_at_find(names, opt.part) - 2;
    if (i >= 0 && size_t(i) < count) return presented_before[size_t(i)] + 1;
  }
  return presented_before[0] + 1;
}

// Puts back the state from which presentation `to` is reached and returns
// the step to run from. The presentation before the sequence (the first
// after the setup screen) is the frame the first step's snapshot holds: it
// is presented again.
size_t land(long to, long from) {
  size_t k = 0;
  while (k + 1 < at_start.size() && presented_before[k + 1] < to) ++k;
  snapshot_restore(at_start[k]);
  run_seek_restart(presented_before[k], from);
  if (to <= presented_before[0]) {
    run_present_again(to);
    return 0;
  }
  start_at_skip_to(to);
  return k;
}

}  // namespace

void run_sequence(const sequence_step* steps, size_t count) {
  if (!seeking_possible() || count == 0) {
    for (size_t i = 0; i < count; ++i) {
      run_set_step(steps[i].name);
      steps[i].run();
    }
    return;
  }
  long before = run_presents();
  seek_note_first(before);
  run_end_step();
  run_hold_music();
  run_unseen(steps, count);
  seek_arm(true);
  host_seek_keys(true);
  // A seek asked for before now (a script's first lines) is taken first.
  bool asked = seek_pending() >= 0;
  if (!asked) seek_request(starting_point(steps, count));  // clamped to the show
  long to = seek_take();
  long from = asked ? before : -1;
  size_t i = 0;
  for (;;) {
    try {
      if (to >= 0) i = land(to, from);
      to = -1;
      for (; i < count; ++i) {
        run_set_step(steps[i].name);
        steps[i].run();
      }
      break;
    } catch (const seek_jump& j) {
      to = j.to;
      from = j.from;
    }
  }
  seek_arm(false);
  host_seek_keys(false);
}
