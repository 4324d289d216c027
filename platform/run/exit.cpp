#include "platform/run/exit.h"

#include "platform/host/signals.h"

#include <cstdio>
#include <cstdlib>
#include <new>

static void (*shutdown_fn)(int) = nullptr;
static void (*finish_fn)(int) = nullptr;
static int exit_code = 0;
static bool exit_handler_installed = false;
static bool ending = false, ended = false;
static bool output_failed = false;
static bool memory_reported = false;
static bool cut_short = false;

// Shuts the show down, then finishes the outputs; the exit status is decided
// only when both are done, so that an output that fails at its end still
// counts. Runs once.
static int end_run(int code) {
  if (ending) return exit_code;
  ending = true;
  exit_code = code;
  std::fflush(stdout);
  if (shutdown_fn) shutdown_fn(code);
  if (finish_fn) finish_fn(code);
  if (exit_code == 0 && memory_reported) exit_code = 1;
  if (exit_code == 0 && output_failed) exit_code = exit_output_failed;
  ended = true;
  return exit_code;
}

// A way out that did not come through sys_exit (a plain std::exit, or the
// end of main) still shuts down and finishes; its status stands as given.
static void at_exit() { end_run(exit_code); }

void sys_on_exit(void (*shutdown)(int)) {
  shutdown_fn = shutdown;
  if (!exit_handler_installed) {
    std::atexit(at_exit);
    exit_handler_installed = true;
  }
}

void sys_on_exit_finish(void (*finish)(int)) { finish_fn = finish; }

int sys_exit_code() { return exit_code; }

bool sys_ending() { return ending; }

bool sys_cut_short() { return cut_short || memory_reported; }

static exit_hook on_exit_hook = nullptr;

void sys_set_exit_hook(exit_hook hook) { on_exit_hook = hook; }

void sys_exit(int code) {
  if (on_exit_hook) on_exit_hook(code);
  // Called again from inside the shutdown or an output's finish: the first
  // failure's code stands unless that run was ending normally.
  if (ending && !ended && exit_code == 0) exit_code = code;
  std::exit(end_run(code));
}

void sys_check_signals() {
  const char* what = nullptr;
  if (int sig = host_take_signal(&what)) {
    std::fprintf(stderr, "quillon: %s, ending the show\n", what);
    cut_short = true;
    sys_exit(128 + sig);
  }
}

// Memory held back from the start, given up when an allocation fails, so
// that the shutdown and the outputs' finish have room to work in.
static void* reserve = nullptr;

void sys_out_of_memory() {
  std::free(reserve);
  reserve = nullptr;
  // During the shutdown the step that asked gives up (see on_no_memory).
  if (ending) throw std::bad_alloc();
  std::fputs("quillon: out of memory\n", stderr);
  memory_reported = true;
  sys_exit(1);
}

void sys_output_failed(const char* why) {
  if (!why) {
    // Out of memory: one line says so for the whole run, which ends as
    // every run that ran out of memory does.
    if (!memory_reported) std::fputs("quillon: out of memory\n", stderr);
    memory_reported = true;
    return;
  }
  output_failed = true;
  std::fprintf(stderr, "quillon: %s\n", why);
}

// operator new's handler: the first failure ends the run; one during the
// shutdown first takes the reserve, then fails as bad_alloc for the code
// that asked (an output that cannot finish reports it).
static void on_no_memory() {
  if (!ending) sys_out_of_memory();
  if (reserve) {
    std::free(reserve);
    reserve = nullptr;
    return;
  }
  throw std::bad_alloc();
}

void sys_catch_out_of_memory() {
  if (!reserve) reserve = std::malloc(256 * 1024);
  std::set_new_handler(on_no_memory);
}
