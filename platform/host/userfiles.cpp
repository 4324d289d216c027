/*
 * Finds the user's settings and pictures paths from the environment, and replaces a file whole.
 * Both lookups go through the configuration directory, so XDG_CONFIG_HOME moves the settings file
 * and also the user-dirs.dirs that is searched for the pictures directory. An empty string means
 * no answer and leads to the next fallback or back to the caller.
 */
#include "platform/host/userfiles.h"

#include "platform/host/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static std::string home() {
  const char* h = std::getenv("HOME");
  return h && *h ? h : "";
}

// The XDG base directory for configuration: only an absolute one counts.
static std::string config_home() {
  const char* x = std::getenv("XDG_CONFIG_HOME");
  if (x && x[0] == '/') return x;
  std::string h = home();
  return h.empty() ? "" : h + "/.config";
}

std::string host_settings_path() {
  std::string c = config_home();
  return c.empty() ? "" : c + "/quillon/quillon.conf";
}

// XDG_PICTURES_DIR="$HOME/Pictures" from user-dirs.dirs, its value with
// $HOME expanded; "" when the file does not say.
static std::string user_dirs_pictures(const std::string& file, const std::string& h) {
  std::vector<char> bytes;
  if (host_read_file(file.c_str(), bytes) != host_read::ok) return "";
  std::string text(bytes.begin(), bytes.end());
  const std::string key = "XDG_PICTURES_DIR=\"";
  size_t at = 0;
  for (;;) {
    at = text.find(key, at);
    if (at == std::string::npos) return "";
    // The key counts only at the start of a line, so an entry commented out with # is passed over.
    if (at == 0 || text[at - 1] == '\n') break;
    at += key.size();
  }
  size_t from = at + key.size(), to = text.find('"', from);
  if (to == std::string::npos) return "";
  std::string v = text.substr(from, to - from);
  // With h as /home/u, $HOME/Pictures becomes /home/u/Pictures.
  if (v.compare(0, 5, "$HOME") == 0) v = h + v.substr(5);
  // Only an absolute path names a directory; "$HOME/" alone means none.
  return v.size() > 1 && v[0] == '/' && v != h + "/" ? v : "";
}

std::string host_pictures_dir() {
  std::string h = home(), c = config_home();
  std::string p = c.empty() ? "" : user_dirs_pictures(c + "/user-dirs.dirs", h);
  if (!p.empty()) return p;
  return h.empty() ? "" : h + "/Pictures";
}

const char* host_replace_file(const std::string& path, const std::string& text) {
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0)
    if (const char* why = host_make_dirs(path.substr(0, slash).c_str())) return why;
  // Lying beside the target keeps the temporary file on the same file system, which rename needs.
  std::string tmp = path + ".XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return std::strerror(errno);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  int err = done == text.size() ? 0 : errno ? errno : EIO;
  // The data goes to disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (!err && fsync(fd) != 0) err = errno;
  // The descriptor is closed even after an error, but the first error is the one reported.
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && std::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
  if (!err) return nullptr;
  unlink(tmp.c_str());
  return std::strerror(err);
}
