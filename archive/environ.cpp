#include "archive/environ.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

size_t file_read(void* buf, size_t size, size_t count, FILE* f) { return std::fread(buf, size, count, f); }

int file_seek(FILE* f, long offset, int origin) { return std::fseek(f, offset, origin); }

long file_tell(FILE* f) { return std::ftell(f); }

size_t file_write(const void* buf, size_t size, size_t count, FILE* f) { return std::fwrite(buf, size, count, f); }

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

// QUIRK: nothing is set: an extracted file carries the time it was written,
// not the member's time stamp, and the default mode.
int set_ftime_mode(const char*, uint32_t, unsigned, unsigned) { return 0; }

}  // namespace arj
