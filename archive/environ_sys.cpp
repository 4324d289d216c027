// The reader's file layer on POSIX systems: creating an output file
// exclusively and never through a link (open with O_EXCL and O_NOFOLLOW),
// putting it under its name without replacing anything (link, then
// unlink), its time (utimensat), testing a name without blocking on a
// FIFO, and whether a directory can take new files (stat, faccessat).
#include "archive/environ.h"
#include "archive/environ_sys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace arj {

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

long process_id() { return long(::getpid()); }

int set_file_time(const char* name, std::time_t when) {
  struct timespec times[2] = {{when, 0}, {when, 0}};
  return ::utimensat(AT_FDCWD, name, times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

}  // namespace arj
