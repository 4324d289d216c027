/*
 * Starts child programs and waits for them, and wraps the POSIX descriptor calls used to feed
 * them. A caller makes a pipe, spawns with its read end, writes to the other end, closes that and
 * only then reaps. A child that reads to the end of its input would otherwise not exit, and the
 * wait would not return.
 */
#include "platform/host/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

extern char** environ;

int host_spawn(const std::vector<std::string>& args, int stdin_fd) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&attr);
  // The duplicate on descriptor 0 does not carry close-on-exec, so a pipe end from host_pipe
  // reaches the child there although the original closes.
  if (stdin_fd >= 0) posix_spawn_file_actions_adddup2(&fa, stdin_fd, 0);
  sigset_t def;
  sigemptyset(&def);
  sigaddset(&def, SIGPIPE);  // ignored here, but not in the child
  posix_spawnattr_setsigdefault(&attr, &def);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp returns its error number instead of setting errno.
  if (rc != 0) errno = rc;
  return rc == 0 ? int(pid) : -1;
}

bool host_reap(int pid) {
  int st = 0;
  while (waitpid(pid_t(pid), &st, 0) < 0)
    if (errno != EINTR) return false;
  // A child ended by a signal has no exit status and counts as failed.
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

bool host_pipe(int fds[2]) { return pipe2(fds, O_CLOEXEC) == 0; }

void host_pipe_buffer(int fd, size_t bytes) {
  // An unprivileged process may ask for up to /proc/sys/fs/pipe-max-size;
  // beyond that the call fails, so halve the request until it fits.
#ifdef F_SETPIPE_SZ
  for (size_t n = bytes; n >= 65536; n /= 2)
    if (fcntl(fd, F_SETPIPE_SZ, int(n)) >= 0) return;
#else
  (void)fd, (void)bytes;
#endif
}

bool host_write_all(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

void host_close(int fd) { ::close(fd); }

std::FILE* host_fdopen(int fd, const char* mode) { return fdopen(fd, mode); }

std::string host_temp_beside(const std::string& path, const char* tag, int* fd_out) {
  std::string t = path + "." + tag + ".XXXXXX";
  // mkostemp writes the chosen name over the X's, so it needs a writable copy with its terminating
  // null.
  std::vector<char> buf(t.begin(), t.end());
  buf.push_back(0);
  int fd = mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) return "";
  if (fd_out) *fd_out = fd;
  else ::close(fd);
  return buf.data();
}

bool host_stderr_is_terminal() { return isatty(2); }

long host_peak_memory_kb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}
