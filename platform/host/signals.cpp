#include "platform/host/signals.h"

#include <csignal>

static volatile std::sig_atomic_t pending_signal = 0;

static void on_signal(int sig) { pending_signal = sig; }

void host_install_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

int host_take_signal(const char** what) {
  int sig = pending_signal;
  if (!sig) return 0;
  pending_signal = 0;
  *what = sig == SIGINT ? "interrupted" : "terminated";
  return sig;
}

void host_ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }
