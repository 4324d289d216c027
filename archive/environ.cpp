#include "archive/environ.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace arj {

FILE* file_open(const char* name, const char* mode) { return std::fopen(name, mode); }

FILE* file_create(const char* name, const char* mode) {
  // O_EXCL refuses any existing name, O_NOFOLLOW also a dangling link, so a
  // link planted in the output directory cannot redirect the write.
  int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, mode);
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  // Members reach their file in large blocks only: unbuffered, each block
  // is one write, without a copy through the stream's buffer.
  std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

FILE* file_create_temp(const char* dir, char* out, size_t size) {
  static unsigned serial;
  for (int tries = 0; tries < 100; tries++) {
    int n = std::snprintf(out, size, "%s.quillon-%ld-%u.part", dir, long(::getpid()), serial++);
    if (n < 0 || size_t(n) >= size) {
      errno = ENAMETOOLONG;
      return nullptr;
    }
    if (FILE* f = file_create(out, "wb")) return f;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

int file_commit(const char* from, const char* to) {
  // A new link refuses an existing name; the old one then goes.
  if (::link(from, to) == 0) {
    ::unlink(from);
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  // A file system without links: a rename, once nothing is found there.
  struct stat st;
  if (::lstat(to, &st) == 0) return EEXIST;
  return std::rename(from, to) == 0 ? 0 : errno;
}

void file_discard(const char* name) { ::unlink(name); }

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

int file_exists(const char* name) {
  // Opened without waiting: a FIFO under a member's name (no writer) is
  // there all the same, and must not hold up the extraction.
  int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  ::close(fd);
  return 1;
}

int dir_usable(const char* name) {
  struct stat st;
  if (::stat(name, &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  if (::faccessat(AT_FDCWD, name, W_OK | X_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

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
  struct timespec times[2] = {{when, 0}, {when, 0}};
  return ::utimensat(AT_FDCWD, name, times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

}  // namespace arj
