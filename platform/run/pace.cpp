#include "platform/run/pace.h"

#include "platform/host/clock.h"

static constexpr int64_t ns_per_s = 1000000000;

static int64_t grid_time(const pace_schedule& s, int64_t k) { return s.origin + k * ns_per_s / s.fps; }

// The first grid index whose time is at or after t.
static int64_t first_slot_at(const pace_schedule& s, int64_t t) {
  int64_t k = (t - s.origin) * s.fps / ns_per_s;
  while (grid_time(s, k) < t) ++k;
  return k;
}

int64_t pace_next(pace_schedule& s, int64_t now, int fps) {
  int64_t period = ns_per_s / fps;
  int64_t stall = period * 4 > ns_per_s / 10 ? period * 4 : ns_per_s / 10;
  if (s.origin == 0 || s.fps != fps || now - grid_time(s, s.slot + 1) > stall) {
    s = pace_schedule{now, 0, fps};
    return now;
  }
  int64_t due = grid_time(s, s.slot + 1);
  int64_t at = due > now ? due : now;
  // The frame takes the slot whose successor lies at least half a period
  // after it: on time that is its own slot, late it gives up the ones missed.
  s.slot = first_slot_at(s, at + period / 2) - 1;
  return at;
}

static pace_schedule run_schedule;

void pace_frame(int fps) {
  int64_t at = pace_next(run_schedule, host_now_ns(), fps);
  if (at > host_now_ns()) host_sleep_until_ns(at);
}

void pace_restart() { run_schedule = pace_schedule{}; }
