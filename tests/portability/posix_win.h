// The two POSIX calls the test support's file helpers (support/files.cpp)
// use that Windows' C library lacks, for the unit tests run under Wine.
#pragma once
#include <direct.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

// A new directory in place of the template's trailing XXXXXX, exclusively.
inline char* mkdtemp(char* tmpl) {
  size_t n = std::strlen(tmpl);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    unsigned v = unsigned(_getpid()) * 7919u + counter++;
    for (size_t i = n - 6; i < n; ++i, v /= 36) tmpl[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[v % 36];
    if (_mkdir(tmpl) == 0) return tmpl;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

// Windows' file systems here have no links to leave unfollowed.
#define lstat stat
