// Process-level services: the one way out of the program, signals, the clock
// and the temporary directory.
#pragma once
#include <cstdio>
#include <string>

// Ends the process with the given code. The shutdown registered with
// sys_on_exit runs first (from an exit handler, so std::exit from anywhere
// takes the same path), then the run's outputs (trace, sheet, ...) are closed.
// Built with QUILLON_FUZZ_ERROR_THROWS (the fuzz targets only) it throws
// sys_exit_thrown instead, so that one input's fatal error ends only it.
[[noreturn]] void sys_exit(int code);
struct sys_exit_thrown {
  int code;
};
void sys_on_exit(void (*shutdown)(int code));
// The exit code the process is ending with (valid inside the shutdown).
int sys_exit_code();

// SIGINT, SIGTERM (and SIGHUP) end the show cleanly at the next frame or wait.
void sys_install_signals();
// Called where the program waits or presents: leaves when a signal came in.
void sys_check_signals();

// DOS delay(): milliseconds. In a window it sleeps while the window stays
// responsive; headless it advances a virtual clock and takes no time.
void delay(unsigned ms);
// Milliseconds of the show's clock (virtual when headless).
unsigned long long sys_clock_ms();
void sys_clock_advance(unsigned ms);

// Opens a data file for binary reading, but only a regular file (or a link
// to one): a FIFO or device planted under a data file's name in a shared
// directory must neither block the show nor feed it. Null otherwise.
std::FILE* sys_open_data(const char* name);

// The directory that stands in for "c:" when TEMP is unset or empty.
std::string sys_temp_dir();
