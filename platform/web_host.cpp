// The browser host's share of the platform (built by emscripten only): the
// show's blocking loop yields to the page through asyncify, and the page
// learns of every presentation.
#ifdef __EMSCRIPTEN__
#include "platform/host_wait.h"

#include "platform/video.h"

#include <emscripten.h>
#include <spawn.h>

#include <cerrno>

// The page counts presentations (window.quillonPresents) for its status
// line and for whoever measures the pace.
EM_JS(void, page_presented, (double n), {
  if (Module["onPresent"]) Module["onPresent"](n);
});

// A page has no other processes to start (the recorder's encoder): the C
// library lacks the call, and this one fails the way a system without the
// program would, so --record takes its own error path.
extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
  return ENOSYS;
}

static double last_yield = 0;

static void yield_ms(double ms) {
  emscripten_sleep(unsigned(ms > 0 ? ms : 0));
  last_yield = emscripten_get_now();
}

void host_sleep_until(std::chrono::steady_clock::time_point t) {
  auto left = std::chrono::duration<double, std::milli>(t - std::chrono::steady_clock::now()).count();
  yield_ms(left);
}

void host_presented(long n) {
  page_presented(double(n));
  // A window shows the newest frame about once per display refresh; a
  // headless run only keeps the page alive, seldom enough to cost nothing.
  double every = video_headless() ? 250 : 15;
  if (emscripten_get_now() - last_yield >= every) yield_ms(0);
}
#endif
