/*
 * Gives the process one orderly way out, keeps the show's clock and opens data files. Once
 * sys_on_exit has registered at_exit, leaving through sys_exit runs the shutdown function and then
 * video_finish with the recorded code. A signal only leaves its number behind, which delay and the
 * video pump later turn into such an exit. Headless, the clock is a counter that waits advance;
 * otherwise it is SDL's tick count.
 */
#include "platform/system.h"

#include "platform/host_wait.h"
#include "platform/video.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>

static void (*shutdown_fn)(int) = nullptr;
static int exit_code = 0;
static bool exit_handler_installed = false;
static volatile std::sig_atomic_t pending_signal = 0;

static void at_exit() {
  static bool done = false;
  if (done) return;
  done = true;
  if (shutdown_fn) shutdown_fn(exit_code);
  video_finish(exit_code);
}

void sys_on_exit(void (*shutdown)(int)) {
  shutdown_fn = shutdown;
  if (!exit_handler_installed) {
    std::atexit(at_exit);
    exit_handler_installed = true;
  }
}

int sys_exit_code() { return exit_code; }

void sys_exit(int code) {
#ifdef QUILLON_FUZZ_ERROR_THROWS
  throw sys_exit_thrown{code};
#endif
  exit_code = code;
  std::fflush(stdout);
  std::exit(code);
}

// Little is allowed inside a signal handler, so printing and closing down wait for
// sys_check_signals in ordinary code.
static void on_signal(int sig) { pending_signal = sig; }

void sys_install_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

void sys_check_signals() {
  if (int sig = pending_signal) {
    pending_signal = 0;
    std::fprintf(stderr, "quillon: %s, ending the show\n", sig == SIGINT ? "interrupted" : "terminated");
    // SIGINT, number 2, gives exit code 130, as shells report it.
    sys_exit(128 + sig);
  }
}

static unsigned long long virtual_ms = 0;

unsigned long long sys_clock_ms() {
  if (video_headless()) return virtual_ms;
  return SDL_GetTicks64();
}

void sys_clock_advance(unsigned ms) { virtual_ms += ms; }

void delay(unsigned ms) {
  video_wait(ms);
  if (video_headless()) {
    sys_clock_advance(ms);
    sys_check_signals();
    return;
  }
  unsigned long long end = SDL_GetTicks64() + ms;
  for (;;) {
    video_pump();
    unsigned long long now = SDL_GetTicks64();
    if (now >= end) break;
    unsigned long long left = end - now;
    // Sleeps 10 ms at most, so events and signals are still taken during a long wait: 25 ms goes
    // as 10, 10 and 5.
    host_sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(left < 10 ? left : 10));
  }
}

std::FILE* sys_open_data(const char* name) {
  // O_NONBLOCK keeps the open of a FIFO without a writer from waiting.
  int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return nullptr;
  }
  // The flag was needed only for the open.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, "rb");
  // fdopen takes over fd only when it succeeds.
  if (!f) close(fd);
  return f;
}

std::string sys_temp_dir() {
  // TMPDIR is what the platform offers for temporary files; /tmp otherwise.
  const char* t = std::getenv("TMPDIR");
  if (t && *t) return t;
  return "/tmp";
}
