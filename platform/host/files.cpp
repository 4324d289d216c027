#include "platform/host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

std::FILE* host_open_data(const char* name) {
  // O_NONBLOCK keeps the open of a FIFO without a writer from waiting.
  int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, "rb");
  if (!f) close(fd);
  return f;
}

namespace {
// Closes the descriptor when it goes.
struct fd_closer {
  int fd;
  ~fd_closer() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

host_read host_read_file(const char* name, std::vector<char>& data) {
  fd_closer f{::open(name, O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) return host_read::cannot_open;
  struct stat st;
  if (fstat(f.fd, &st) != 0) return host_read::read_failed;
  // A directory opens for reading, but is no file to read: it counts as a
  // file that can't be opened, as it did when the module was opened for
  // writing too.
  if (!S_ISREG(st.st_mode)) return host_read::cannot_open;
  try {
    data.resize(size_t(st.st_size));
  } catch (const std::bad_alloc&) {
    return host_read::no_memory;
  }
  size_t got = 0;
  while (got < data.size()) {
    ssize_t n = ::read(f.fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return host_read::read_failed;
    if (n == 0) break;
    got += size_t(n);
  }
  data.resize(got);
  return host_read::ok;
}

const char* host_dir_unusable(const char* dir) {
  struct stat st;
  if (stat(dir, &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
  if (access(dir, W_OK | X_OK) != 0) return std::strerror(errno);
  return nullptr;
}

bool host_exists(const char* path) { return access(path, F_OK) == 0; }

const char* host_make_dirs(const char* path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) return std::strerror(ec.value());
  return host_dir_unusable(path);
}

int host_output_place_error(const char* path) {
  // What is there already: may it be written? (A FIFO without a reader yet
  // is a place all the same.)
  int fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 || errno == ENXIO) {
    if (fd >= 0) close(fd);
    return 0;
  }
  if (errno != ENOENT) return errno;
  fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  close(fd);
  unlink(path);
  return 0;
}

void host_remove_regular(const char* path) {
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISREG(st.st_mode)) unlink(path);
}

bool host_readable(const char* path) { return access(path, R_OK) == 0; }

std::string host_program_dir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  return exe.parent_path().string();
}

bool host_chdir(const char* dir) { return chdir(dir) == 0; }

std::string host_absolute(const std::string& path) { return std::filesystem::absolute(path).string(); }

const char* host_env(const char* name) { return std::getenv(name); }

std::string host_temp_dir() {
  // TMPDIR is what the platform offers for temporary files; /tmp otherwise.
  const char* t = std::getenv("TMPDIR");
  if (t && *t) return t;
  return "/tmp";
}
