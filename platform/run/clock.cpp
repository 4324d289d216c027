#include "platform/run/clock.h"

#include "platform/host/clock.h"
#include "platform/run/events.h"
#include "platform/run/exit.h"
#include "platform/run/run.h"
#include "platform/run/snapshot.h"

static unsigned long long virtual_ms = 0;
// The show's clock at a step's start goes back with a seek.
static const bool clock_kept = (snapshot_keep(&virtual_ms, sizeof virtual_ms), true);

unsigned long long sys_clock_ms() {
  if (run_headless()) return virtual_ms;
  return host_ticks_ms();
}

void sys_clock_advance(unsigned ms) { virtual_ms += ms; }

void delay(unsigned ms) {
  run_wait(ms);
  if (run_headless() || run_skipping()) {
    if (run_headless()) sys_clock_advance(ms);
    events_pump();
    return;
  }
  unsigned long long end = host_ticks_ms() + ms;
  for (;;) {
    events_pump();
    // A seek asked for during the wait is taken at once.
    run_take_seek();
    // A pause stops the wait's clock too.
    unsigned long long held_from = host_ticks_ms();
    if (events_hold()) end += host_ticks_ms() - held_from;
    unsigned long long now = host_ticks_ms();
    if (now >= end) break;
    unsigned long long left = end - now;
    host_sleep_ms(unsigned(left < 10 ? left : 10));
  }
}
