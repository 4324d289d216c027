// The browser host's clocks and sleeps (in place of clock.cpp). The show's
// loop runs on the page's only thread, so a sleep returns to the page's
// event loop (asyncify unwinds and later resumes the show): meanwhile the
// canvas is drawn, the audio callback runs and key events come in.
#include "platform/host/clock.h"

#include "platform/host/window.h"

#include <SDL.h>
#include <emscripten.h>

#include <chrono>

// The page counts the presentations (window.quillonPresents).
EM_JS(void, page_presented, (double n), {
  if (Module["onPresent"]) Module["onPresent"](n);
});

static double last_turn = 0;  // when the page last had its turn (ms)
static double presented = 0;

static void page_turn(double ms) {
  emscripten_sleep(unsigned(ms > 0 ? ms : 0));
  last_turn = emscripten_get_now();
}

unsigned long long host_ticks_ms() { return SDL_GetTicks64(); }

void host_sleep_ms(unsigned ms) { page_turn(ms); }

int64_t host_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void host_sleep_until_ns(int64_t t) { page_turn(double(t - host_now_ns()) / 1e6); }

void host_presented() {
  page_presented(++presented);
  // With a window the page shows the newest frame about once a display
  // refresh, also when the show runs unpaced or falls behind its pace;
  // headless it only keeps the page alive, seldom enough to cost nothing.
  double every = host_video_started() ? 15 : 250;
  if (emscripten_get_now() - last_turn >= every) page_turn(0);
}
