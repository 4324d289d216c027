// What the reader's environment layer needs of the system beyond the
// functions of environ.h: environ_sys.cpp (POSIX) and environ_sys_win.cpp
// (Windows) provide it, with the file functions of environ.h that reach the
// system.
#pragma once
#include <ctime>

namespace arj {

// This process's id, for names no other run picks.
long process_id();
// Gives name the modification (and access) time when, not through a link.
// 0, or the errno of the failure.
int set_file_time(const char* name, std::time_t when);

}  // namespace arj
