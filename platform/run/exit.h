// The one way out of the program.
#pragma once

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
// What closes the run's outputs after the shutdown (set by the run).
void sys_on_exit_finish(void (*finish)(int code));

// Called where the program waits or presents: leaves (code 128 + signal)
// when a signal that ends the show came in.
void sys_check_signals();
