/*
 * Ticks come from SDL's counter, but host_now_ns and host_sleep_until_ns share steady_clock, so
 * deadlines must be built from host_now_ns; one already past returns without waiting.
 */
#include "platform/host/clock.h"

#include <SDL.h>

#include <chrono>
#include <thread>

unsigned long long host_ticks_ms() { return SDL_GetTicks64(); }

void host_sleep_ms(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int64_t host_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void host_sleep_until_ns(int64_t t) {
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(t)));
}

void host_presented() {}
