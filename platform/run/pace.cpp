#include "platform/run/pace.h"

#include "platform/host/clock.h"

#include <cstdint>

static int64_t next_frame_due = 0;  // 0: not started

void pace_frame(int fps) {
  int64_t now = host_now_ns();
  int64_t period = 1000000000LL / fps;
  if (next_frame_due == 0 || now - next_frame_due > period * 4) next_frame_due = now;
  if (next_frame_due > now) host_sleep_until_ns(next_frame_due);
  next_frame_due += period;
}
