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
