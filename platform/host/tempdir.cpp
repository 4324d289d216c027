/*
 * Makes private directories and coordinates the runs that share one, through two flock locks. A
 * run joins, extracts, reports its names, uses the files, then asks whether it is the last and
 * leaves, with host_share carrying both descriptors through. The kernel drops the locks when a
 * process ends, so a killed run does not block the others.
 */
#include "platform/host/tempdir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string host_make_private_dir(const std::string& parent, const char** why) {
  std::string t = parent + (parent.empty() || parent.back() != '/' ? "/" : "") + "quillon-XXXXXX";
  std::vector<char> buf(t.begin(), t.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) {
    *why = std::strerror(errno);
    return "";
  }
  return buf.data();
}

void host_remove_dir(const std::string& dir) { rmdir(dir.c_str()); }

static int lock_wait(int fd, int how) {
  int rc;
  while ((rc = flock(fd, how)) != 0 && errno == EINTR) {
  }
  return rc;
}

// On failure s keeps whatever was opened, for host_share_leave to close.
const char* host_share_join(host_share& s, const std::string& dir) {
  s.dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (s.dir_fd < 0 || lock_wait(s.dir_fd, LOCK_EX) != 0) return std::strerror(errno);
  // Never through a link, and only a regular file: the lock file is
  // written to.
  std::string path = dir + lock_name;
  s.lock_fd = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (s.lock_fd < 0) return std::strerror(errno);
  struct stat st;
  if (fstat(s.lock_fd, &st) != 0 || !S_ISREG(st.st_mode)) return "its lock file is not a regular file";
  // Taken while the directory lock is still held, so host_share_last in another run cannot
  // overlook this one.
  if (lock_wait(s.lock_fd, LOCK_SH) != 0) return std::strerror(errno);
  return nullptr;
}

void host_share_extracted(host_share& s, const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += n + "\n";
  // One write: the list stays whole even if this run is killed later.
  if (!text.empty() && write(s.lock_fd, text.data(), text.size()) < 0) {
  }
  flock(s.dir_fd, LOCK_UN);
}

bool host_share_last(host_share& s, std::vector<std::string>& listed) {
  if (s.dir_fd < 0 || s.lock_fd < 0 || lock_wait(s.dir_fd, LOCK_EX) != 0) return false;
  // Fails at once while another run holds its shared lock; waiting here would stall starting runs,
  // as the directory is locked.
  if (flock(s.lock_fd, LOCK_EX | LOCK_NB) != 0) return false;
  std::string text;
  char buf[4096];
  ssize_t n;
  for (off_t at = 0; (n = pread(s.lock_fd, buf, sizeof buf, at)) > 0; at += n) text.append(buf, size_t(n));
  // Only names ended by a newline count: "a\nb\n" gives a and b, and an unfinished tail is
  // dropped.
  for (size_t from = 0, nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
    listed.push_back(text.substr(from, nl - from));
  return true;
}

void host_share_leave(host_share& s, const std::string& dir, bool last) {
  // Unlinked before the directory lock goes, so a run waiting to join creates a new lock file
  // instead of opening this one.
  if (last) unlink((dir + lock_name).c_str());
  if (s.lock_fd >= 0) close(s.lock_fd);
  if (s.dir_fd >= 0) close(s.dir_fd);
  s = host_share{};
}
