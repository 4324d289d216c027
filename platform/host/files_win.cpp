#include "platform/host/files.h"
#include "platform/host/utf8_win.h"

#include <fcntl.h>
#include <direct.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

// The C library's stat refuses a directory named with a separator at its
// end ("C:\temp\"), which the rest of the program may keep.
static std::string without_trailing_separator(std::string p) {
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\') && p[p.size() - 2] != ':') p.pop_back();
  return p;
}

static bool stat_of(const char* path, struct _stat64& st) {
  return _stat64(without_trailing_separator(path).c_str(), &st) == 0;
}

std::FILE* host_open_data(const char* name) {
  // Only a regular file: a device name (CON, NUL) opens as well but is no
  // data file.
  struct _stat64 st;
  if (!stat_of(name, st)) return nullptr;
  if (!(st.st_mode & _S_IFREG)) {
    errno = EINVAL;
    return nullptr;
  }
  return std::fopen(name, "rb");
}

host_read host_read_file(const char* name, std::vector<char>& data) {
  struct _stat64 st;
  if (!stat_of(name, st) || !(st.st_mode & _S_IFREG)) return host_read::cannot_open;
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return host_read::cannot_open;
  try {
    data.resize(size_t(st.st_size));
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    return host_read::no_memory;
  }
  size_t got = std::fread(data.data(), 1, data.size(), f);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return host_read::read_failed;
  data.resize(got);
  return host_read::ok;
}

const char* host_dir_unusable(const char* dir) {
  struct _stat64 st;
  if (!stat_of(dir, st)) return std::strerror(errno);
  if (!(st.st_mode & _S_IFDIR)) return std::strerror(ENOTDIR);
  // Only the read-only attribute is seen here; the access lists are the
  // file system's to enforce when a member is created.
  if (_access(without_trailing_separator(dir).c_str(), 2) != 0) return std::strerror(errno);
  return nullptr;
}

bool host_exists(const char* path) { return _access(without_trailing_separator(path).c_str(), 0) == 0; }

const char* host_make_dirs(const char* path) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(host_wide(path)), ec);
  if (ec) return std::strerror(ec.value());
  return host_dir_unusable(path);
}

int host_output_place_error(const char* path) {
  struct _stat64 st;
  if (stat_of(path, st) && (st.st_mode & _S_IFDIR)) return EISDIR;
  // What is there already: may it be written?
  int fd = _open(path, _O_WRONLY | _O_BINARY | _O_NOINHERIT);
  if (fd >= 0) {
    _close(fd);
    return 0;
  }
  if (errno != ENOENT) return errno;
  fd = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd < 0) return errno;
  _close(fd);
  _unlink(path);
  return 0;
}

void host_remove_regular(const char* path) {
  // Not through a link: a reparse point is left alone.
  DWORD a = GetFileAttributesW(host_wide(path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES || (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) return;
  std::remove(path);
}

bool host_readable(const char* path) { return _access(without_trailing_separator(path).c_str(), 4) == 0; }

std::string host_program_dir() {
  std::wstring exe(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, exe.data(), DWORD(exe.size()));
    if (n == 0) return "";
    if (n < exe.size()) {
      exe.resize(n);
      break;
    }
    exe.resize(exe.size() * 2);
  }
  size_t sep = exe.find_last_of(L"\\/");
  return sep == std::wstring::npos ? "" : host_utf8(exe.data(), sep);
}

bool host_chdir(const char* dir) { return _chdir(dir) == 0; }

std::string host_absolute(const std::string& path) {
  std::error_code ec;
  std::wstring abs = std::filesystem::absolute(std::filesystem::path(host_wide(path)), ec).native();
  return ec ? path : host_utf8(abs.data(), abs.size());
}

const char* host_env(const char* name) { return std::getenv(name); }

std::string host_temp_dir() {
  wchar_t buf[MAX_PATH + 2];
  DWORD n = GetTempPathW(MAX_PATH + 2, buf);
  if (n == 0 || n > MAX_PATH + 1) return "C:\\Windows\\Temp";
  return without_trailing_separator(host_utf8(buf, n));
}
