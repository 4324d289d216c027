// The reader's file layer on Windows. Names are UTF-8: the program's
// manifest makes UTF-8 the code page of the C library's narrow calls and
// of the system's narrow functions.
#include "archive/environ.h"
#include "archive/environ_sys.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <sys/utime.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace arj {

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

int file_commit(const char* from, const char* to) {
  // A move without MOVEFILE_REPLACE_EXISTING is one step that refuses an
  // existing name.
  if (MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH)) return 0;
  DWORD e = GetLastError();
  return e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS ? EEXIST : e == ERROR_ACCESS_DENIED ? EACCES : EIO;
}

void file_discard(const char* name) { _unlink(name); }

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

long process_id() { return long(_getpid()); }

int set_file_time(const char* name, std::time_t when) {
  struct __utimbuf64 t = {when, when};
  return _utime64(name, &t) == 0 ? 0 : errno;
}

}  // namespace arj
