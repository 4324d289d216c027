#include "platform/host/signals.h"

#include <csignal>
#include <initializer_list>

static volatile std::sig_atomic_t pending_signal = 0;

static void on_signal(int sig) { pending_signal = sig; }

void host_install_signals() {
  // A write to a pipe whose reader is gone, or past the file-size limit,
  // fails with an error that the writer reports, instead of ending the
  // process with the extracted files left behind.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
    // A hang-up the parent chose to ignore (nohup) stays ignored.
    struct sigaction was {};
    if (sig == SIGHUP && sigaction(sig, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
}

int host_take_signal(const char** what) {
  int sig = pending_signal;
  if (!sig) return 0;
  pending_signal = 0;
  *what = sig == SIGINT ? "interrupted" : "terminated";
  return sig;
}

void host_ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }
