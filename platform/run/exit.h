// The one way out of the program.
#pragma once

// Ends the process with the given code: the shutdown registered with
// sys_on_exit runs first, then the run's outputs (trace, sheet, ...) are
// finished, and only then is the exit status decided: a run that would end
// with 0 ends with 1 when memory ran out at the end, and with
// exit_output_failed when an output could not be written.
// A plain std::exit takes the same path from an exit handler, but keeps its
// status. An exit hook, when one is set, is called first instead.
[[noreturn]] void sys_exit(int code);
// What sys_exit calls before anything else; null (the default) takes the
// normal way out above. The fuzz targets set a throw, so that one input's
// fatal error ends only that input. A hook that returns falls through to
// the normal way out.
using exit_hook = void (*)(int code);
void sys_set_exit_hook(exit_hook hook);
void sys_on_exit(void (*shutdown)(int code));
// The exit code the process is ending with (valid inside the shutdown).
int sys_exit_code();
// True from the moment the shutdown begins.
bool sys_ending();
// True when the run is being cut short: a signal ended it, or memory ran
// out. Its outputs then leave nothing (platform/output/failure.h).
bool sys_cut_short();
// What closes the run's outputs after the shutdown (set by the run).
void sys_on_exit_finish(void (*finish)(int code));

// The exit status of a run whose show ended normally but one of whose
// outputs could not be written.
constexpr int exit_output_failed = 3;
// An output failed (it has stopped and removed its partial file): prints
// "quillon: why" on standard error and marks the run. Null why: out of
// memory, said once for the whole run, and the run ends with 1.
void sys_output_failed(const char* why);

// Called where the program waits or presents: leaves (code 128 + signal)
// when a signal that ends the show came in.
void sys_check_signals();

// Every allocation failure: one line on standard error, then exit code 1
// through the normal shutdown (during the shutdown: std::bad_alloc for the
// step that asked).
[[noreturn]] void sys_out_of_memory();
// From here on a failed operator new ends the run as sys_out_of_memory does
// (during the shutdown it fails with std::bad_alloc for the code that asked).
// Sets aside the memory the shutdown may need.
void sys_catch_out_of_memory();
