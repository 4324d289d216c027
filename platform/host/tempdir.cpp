#include "platform/host/tempdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

// The lock is an exclusive flock on the directory itself, held through a
// descriptor that no child inherits; the marker file says it was taken, so
// that a directory just made (not locked yet) never counts as stale.
static constexpr char prefix[] = "quillon-";
static constexpr char marker[] = "quillon.run";

static int lock_now(int fd, int how) {
  int rc;
  while ((rc = flock(fd, how)) != 0 && errno == EINTR) {
  }
  return rc;
}

// Removes every entry of the open directory dfd that is not a directory
// (a link is removed, not followed), the marker last. dfd stays open.
static void clear_dir(int dfd) {
  int scan = dup(dfd);
  DIR* d = scan < 0 ? nullptr : fdopendir(scan);
  if (!d) {
    if (scan >= 0) close(scan);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == ".." || n == marker) continue;
    names.push_back(n);
  }
  closedir(d);
  for (const std::string& n : names) {
    struct stat st;
    if (fstatat(dfd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) unlinkat(dfd, n.c_str(), 0);
  }
  unlinkat(dfd, marker, 0);
}

const char* host_make_private_dir(const std::string& parent, host_private_dir& d) {
  d = host_private_dir{};
  std::string t = parent;
  while (t.size() > 1 && t.back() == '/') t.pop_back();
  t += std::string(t == "/" ? "" : "/") + prefix + "XXXXXX";
  std::vector<char> buf(t.begin(), t.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) return std::strerror(errno);
  int fd = open(buf.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  int marker_fd = -1;
  // mkdtemp's 0700 passes through the umask: set it whatever the umask is.
  if (fd < 0 || fchmod(fd, 0700) != 0 || lock_now(fd, LOCK_EX) != 0 ||
      (marker_fd = openat(fd, marker, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)) < 0) {
    const char* why = std::strerror(errno);
    if (fd >= 0) close(fd);
    rmdir(buf.data());
    return why;
  }
  close(marker_fd);
  d.path = buf.data();
  d.lock = fd;
  return nullptr;
}

void host_remove_private_dir(host_private_dir& d) {
  if (d.path.empty()) return;
  int fd = int(d.lock);
  if (fd < 0) fd = open(d.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    clear_dir(fd);
    rmdir(d.path.c_str());
    close(fd);  // the lock goes with the descriptor
  }
  d = host_private_dir{};
}

// A name host_make_private_dir makes: the prefix and six of mkdtemp's
// letters and digits.
static bool private_name(const char* n) {
  size_t p = sizeof prefix - 1;
  if (std::strncmp(n, prefix, p) != 0 || std::strlen(n) != p + 6) return false;
  for (const char* c = n + p; *c; c++)
    if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9'))) return false;
  return true;
}

// Removes the directory name in parent (open as pfd) when it is a stale
// private directory of this user; true when it went.
static bool remove_if_stale(int pfd, const char* name) {
  int fd = openat(pfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st, m;
  bool stale = fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) == 0 &&
               fstatat(fd, marker, &m, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(m.st_mode) &&
               flock(fd, LOCK_EX | LOCK_NB) == 0;
  bool gone = false;
  if (stale) {
    clear_dir(fd);
    gone = unlinkat(pfd, name, AT_REMOVEDIR) == 0;
  }
  close(fd);
  return gone;
}

int host_remove_stale_dirs(const std::string& parent) {
  int pfd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (pfd < 0) return 0;
  int scan = dup(pfd);
  DIR* d = scan < 0 ? nullptr : fdopendir(scan);
  if (!d) {
    if (scan >= 0) close(scan);
    close(pfd);
    return 0;
  }
  std::vector<std::string> candidates;
  while (const dirent* e = readdir(d))
    if (private_name(e->d_name)) candidates.push_back(e->d_name);
  closedir(d);
  int removed = 0;
  for (const std::string& n : candidates) removed += remove_if_stale(pfd, n.c_str());
  close(pfd);
  return removed;
}
