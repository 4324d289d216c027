// The host's clocks and sleeps.
#pragma once
#include <cstdint>

// Milliseconds since the host's video started (the window's clock).
unsigned long long host_ticks_ms();
void host_sleep_ms(unsigned ms);
// A monotonic clock in nanoseconds, for schedules; never 0.
int64_t host_now_ns();
void host_sleep_until_ns(int64_t t);
// After each presentation. A host whose event loop runs only between the
// show's steps (a browser page) gives it a turn now and then; natively
// there is nothing to do.
void host_presented();
