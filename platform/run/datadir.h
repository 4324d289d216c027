// Where the show's data files are read from: the extraction directory.
#pragma once
#include <climits>
#include <string>

// The extraction directory prefix, always ending in the separator.
extern std::string dir;
// The path of the data file being opened: dir followed by a file name. It
// holds any path the platform allows.
extern char fname[PATH_MAX];
// fname = dir + name; returns fname. A path that does not fit ends the show
// with a message (exit code 1).
const char* build_fname(const char* name);
