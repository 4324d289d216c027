#include "platform/run/datadir.h"

#include "platform/run/events.h"
#include "platform/run/exit.h"

#include <cstdio>
#include <cstring>

std::string dir;
char fname[PATH_MAX];

const char* build_fname(const char* name) {
  // A part names its files while it sets up: the keys pressed meanwhile
  // reach the table here too, not only at the next presentation.
  events_pump();
  size_t n = dir.size(), m = std::strlen(name);
  if (n + m + 1 > sizeof fname) {
    std::fprintf(stderr, "quillon: path too long: %s%s\n", dir.c_str(), name);
    sys_exit(1);
  }
  std::memcpy(fname, dir.data(), n);
  std::memcpy(fname + n, name, m + 1);
  return fname;
}
