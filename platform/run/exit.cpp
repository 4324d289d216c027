#include "platform/run/exit.h"

#include "platform/host/signals.h"

#include <cstdio>
#include <cstdlib>

static void (*shutdown_fn)(int) = nullptr;
static void (*finish_fn)(int) = nullptr;
static int exit_code = 0;
static bool exit_handler_installed = false;

static void at_exit() {
  static bool done = false;
  if (done) return;
  done = true;
  if (shutdown_fn) shutdown_fn(exit_code);
  if (finish_fn) finish_fn(exit_code);
}

void sys_on_exit(void (*shutdown)(int)) {
  shutdown_fn = shutdown;
  if (!exit_handler_installed) {
    std::atexit(at_exit);
    exit_handler_installed = true;
  }
}

void sys_on_exit_finish(void (*finish)(int)) { finish_fn = finish; }

int sys_exit_code() { return exit_code; }

void sys_exit(int code) {
#ifdef QUILLON_FUZZ_ERROR_THROWS
  throw sys_exit_thrown{code};
#endif
  exit_code = code;
  std::fflush(stdout);
  std::exit(code);
}

void sys_check_signals() {
  const char* what = nullptr;
  if (int sig = host_take_signal(&what)) {
    std::fprintf(stderr, "quillon: %s, ending the show\n", what);
    sys_exit(128 + sig);
  }
}
