// The parts of the reader's environment layer that every system shares,
// on the C library alone; what reaches the system is environ_sys.cpp (and
// environ_sys_win.cpp on Windows).
#include "archive/environ.h"
#include "archive/environ_sys.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace arj {

FILE* file_open(const char* name, const char* mode) { return std::fopen(name, mode); }

FILE* file_create_temp(const char* dir, char* out, size_t size) {
  static unsigned serial;
  for (int tries = 0; tries < 100; tries++) {
    int n = std::snprintf(out, size, "%s.quillon-%ld-%u.part", dir, process_id(), serial++);
    if (n < 0 || size_t(n) >= size) {
      errno = ENAMETOOLONG;
      return nullptr;
    }
    if (FILE* f = file_create(out, "wb")) return f;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

size_t file_read(void* buf, size_t size, size_t count, FILE* f) { return std::fread(buf, size, count, f); }

int file_seek(FILE* f, long offset, int origin) { return std::fseek(f, offset, origin); }

long file_tell(FILE* f) { return std::ftell(f); }

static write_hook on_write;

void set_write_hook(write_hook hook) { on_write = hook; }

size_t file_write(const void* buf, size_t size, size_t count, FILE* f) {
  if (on_write) on_write(f, buf, size * count);
  return std::fwrite(buf, size, count, f);
}

void* xmalloc(size_t size) { return std::malloc(size); }

// A DOS date and time (local time) as the system's time; -1 for a stamp
// that names no day (as 0 does).
static std::time_t dos_time(uint32_t stamp) {
  std::tm t{};
  t.tm_sec = int(stamp & 0x1F) * 2;
  t.tm_min = int(stamp >> 5 & 0x3F);
  t.tm_hour = int(stamp >> 11 & 0x1F);
  t.tm_mday = int(stamp >> 16 & 0x1F);
  t.tm_mon = int(stamp >> 21 & 0x0F) - 1;
  t.tm_year = int(stamp >> 25) + 80;
  t.tm_isdst = -1;
  if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1) return std::time_t(-1);
  return std::mktime(&t);
}

int set_ftime_mode(const char* name, uint32_t stamp, unsigned, unsigned host_os) {
  // The UNIX port of arj keeps the system's own time (seconds since 1970);
  // every other host a DOS date and time.
  constexpr unsigned unix_host = 2;
  std::time_t when = host_os == unix_host ? std::time_t(stamp) : dos_time(stamp);
  // A stamp that names no time leaves the time of writing.
  if (when == std::time_t(-1)) return EINVAL;
  return set_file_time(name, when);
}

}  // namespace arj
