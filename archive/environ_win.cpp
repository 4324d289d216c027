// The archive library's file layer on Windows. Names are UTF-8: the
// program's manifest makes UTF-8 the code page of the C library's narrow
// calls.
#include "archive/environ.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace arj {

FILE* file_open(const char* name, const char* mode) { return std::fopen(name, mode); }

FILE* file_create(const char* name, const char* mode) {
  // _O_EXCL refuses any existing name, a link among them, so nothing
  // planted in the output directory can redirect the write.
  int fd = _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  FILE* f = _fdopen(fd, mode);
  if (!f) {
    _close(fd);
    return nullptr;
  }
  // Every member, text members too, is written as stored: no line ends
  // turned into CR LF, so the extracted files are the same bytes on every
  // system.
  _setmode(fd, _O_BINARY);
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

int file_exists(const char* name) { return _access(name, 0) == 0; }

int dir_usable(const char* name) {
  // The C library's stat refuses a separator at the end of the name.
  std::string d = name;
  while (d.size() > 1 && (d.back() == '/' || d.back() == '\\') && d[d.size() - 2] != ':') d.pop_back();
  struct _stat64 st;
  if (_stat64(d.c_str(), &st) != 0) return errno;
  if (!(st.st_mode & _S_IFDIR)) return ENOTDIR;
  if (_access(d.c_str(), 2) != 0) return errno;
  return 0;
}

// QUIRK: nothing is set: an extracted file carries the time it was written,
// not the member's time stamp, and the default mode.
int set_ftime_mode(const char*, uint32_t, unsigned, unsigned) { return 0; }

}  // namespace arj
