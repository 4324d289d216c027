// Test support: the built show (QUILLON_BIN) and its data set (QUILLON_DATA).
#pragma once
#include <string>

namespace support {

// The data set extracted from its archive, once per process, into a
// directory of the process's own that is removed at exit; empty when the
// build has made no complete data set.
const std::string& extracted_data();
inline bool have_data() { return !extracted_data().empty(); }

// Runs the show in work with TEMP set and the arguments (a piece of shell
// command line); standard output and error go to work/stdout.txt and
// work/stderr.txt. Returns the exit code (-1 when a signal ended it).
int run_show(const std::string& work, const std::string& temp, const std::string& args);

// The value of a string or number field of a one-level JSON object line,
// such as a trace line; empty when the line has no such field.
std::string field(const std::string& line, const std::string& name);

}  // namespace support
