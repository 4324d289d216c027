// What an output does when it cannot go on: it stops, takes away the file it
// left half written, and says so; the run then ends with
// exit_output_failed (platform/run/exit.h).
#pragma once
#include <string>

// Removes path if it is a regular file (a device or a pipe named as the
// output stays) and reports "quillon: can't write <what> <path>: <the
// system's text for err>" (without the reason when err is 0; ENOMEM is
// taken as output_out_of_memory).
void output_failed(const char* what, const std::string& path, int err);
// The same when memory ran out (said once for the whole run).
void output_out_of_memory(const std::string& path);

// A run cut short (a signal, or memory ran out) leaves no output at all,
// not even a partial one: each output asks at its finish, and then only
// discards what it wrote. The run's one line on standard error ("quillon:
// interrupted, ending the show", "quillon: out of memory") says why.
bool output_cut_short();
// Removes path if it is a regular file, without a word.
void output_discard(const std::string& path);

// Every output named on the command line must have a place that can take
// it, checked before anything starts: otherwise "quillon: can't write
// <what> <path>: <reason>" ("can't record <path>: <reason>") and exit 2. (The trace and the dump directory
// are made at once; this covers the outputs written later.)
void check_output_places();
