#include "platform/host/signals.h"
#include "platform/host/utf8_win.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

// The console's events take the place of signals: Ctrl+C is SIGINT,
// Ctrl+Break, closing the console window, logging off and shutting down are
// SIGTERM. The handler runs on a thread of the system's own; it only notes
// the event, and the run leaves cleanly where it presents or waits.
static volatile LONG pending_signal = 0;

static BOOL WINAPI on_console_event(DWORD event) {
  LONG sig = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
  InterlockedExchange(&pending_signal, sig);
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // The process ends when this handler returns (at the latest after five
  // seconds): the time is given to the run's clean-up, which ends the
  // process itself.
  Sleep(4500);
  return TRUE;
}

// Started on its own (from Explorer), the program is the only one in its
// console: the window then says what it is, instead of a bare path, and
// at the end it waits for Enter, so that a message (a missing data file)
// can be read before the window goes.
static void hold_own_console() {
  std::printf("\nThe show has ended. Press Enter to close this window.\n");
  std::fflush(stdout);
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  FlushConsoleInputBuffer(in);
  wchar_t c;
  DWORD n;
  while (ReadConsoleW(in, &c, 1, &n, nullptr) && n == 1 && c != L'\r' && c != L'\n') {
  }
}

static void name_own_console() {
  DWORD ids[2], mode;
  if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) || GetConsoleProcessList(ids, 2) != 1) return;
  SetConsoleTitleW(L"Quillon - messages");
  std::printf("Quillon: the show runs in its own window; this one shows its messages.\n");
  std::fflush(stdout);
  std::atexit(hold_own_console);
}

// The console's code page before this program set it; given back at exit,
// so that the console it was started from shows its own text as before.
static UINT console_cp = 0;

static void restore_console_cp() {
  if (console_cp) SetConsoleOutputCP(console_cp);
}

void host_install_signals() {
  // The show's messages are UTF-8 (paths), like the console's text then.
  if (!console_cp && (console_cp = GetConsoleOutputCP()) != 0) {
    SetConsoleOutputCP(CP_UTF8);
    std::atexit(restore_console_cp);
  }
  SetConsoleCtrlHandler(on_console_event, TRUE);
  name_own_console();
}

int host_take_signal(const char** what) {
  LONG sig = InterlockedExchange(&pending_signal, 0);
  if (!sig) return 0;
  *what = sig == SIGINT ? "interrupted" : "terminated";
  return int(sig);
}

// Windows has no SIGPIPE: a write to a pipe whose reader is gone fails.
void host_ignore_broken_pipe() {}
