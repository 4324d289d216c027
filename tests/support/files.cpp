/*
 * Gives the tests temporary directories, whole-file reading and writing, directory listings and a
 * scoped change of working directory. Writing and making directories throw on failure, while the
 * readers return something empty for a file that cannot be opened, so a test has to check the
 * content it gets. TempDir and InDir undo their work in their destructors.
 */
#include "tests/support/files.h"
#include "tests/support/restore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace support {

// mkdtemp replaces the six X in place, so t ends up as the real name: tag "cli" gives
// /tmp/quillon-cli- and six characters. An empty TMPDIR counts as unset. The caller has to remove
// the directory, or leave that to TempDir.
std::string make_temp_dir(const std::string& tag) {
  const char* base = std::getenv("TMPDIR");
  std::string t = std::string(base && *base ? base : "/tmp") + "/quillon-" + tag + "-XXXXXX";
  if (!mkdtemp(t.data())) throw std::runtime_error("cannot make a directory like " + t);
  return t;
}

TempDir::TempDir(const std::string& tag) : path(make_temp_dir(tag)) {}

TempDir::~TempDir() {
  if (path.empty()) return;  // moved away
  // The error_code overloads keep the file system calls from throwing out of a destructor.
  std::error_code ec;
  // A test may have taken the write permission away from its directories.
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  // The walk yields only what lies below path, so path itself needs its own call. Entries can be
  // removed only from a directory that is writable.
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path, ec);
}

void write_file(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary);
  f.write(data.data(), std::streamsize(data.size()));
  // Closed before the check, since buffered data may fail to reach the disk only at this point.
  f.close();
  if (!f) throw std::runtime_error("cannot write " + path);
}

void write_file(const std::string& path, const Bytes& data) {
  write_file(path, std::string(data.begin(), data.end()));
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes read_bytes(const std::string& path) {
  std::string s = read_file(path);
  return Bytes(s.begin(), s.end());
}

// Newlines are dropped and a last line without one still counts: "a\nb" and "a\nb\n" both give two
// lines.
std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// lstat does not follow links, so a dangling link exists too.
bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> list_dir(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename().string());
  // Directory order is unspecified; sorting lets tests compare the list directly.
  std::sort(names.begin(), names.end());
  return names;
}

// Maps each relative path to its kind and content, so two equal snapshots mean the same tree,
// permissions and times aside. A missing directory gives an empty map, just as an empty one does.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> s;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(dir, ec))) return s;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string rel = fs::relative(it->path(), dir).string();
    // A prefix test on the relative path, so it matches only names directly in dir; a directory
    // skipped here is not entered either.
    if (rel.rfind("pulse-", 0) == 0) {
      it.disable_recursion_pending();
      continue;
    }
    fs::file_status st = it->symlink_status();
    if (fs::is_symlink(st))
      s[rel] = "link " + fs::read_symlink(it->path()).string();
    else if (fs::is_directory(st))
      s[rel] = "dir";
    else if (fs::is_regular_file(st))
      s[rel] = "file " + read_file(it->path().string());
    else
      s[rel] = "special";
  }
  return s;
}

// was has to be set before chdir runs, which depends on the order the members are declared in, not
// on the order here.
InDir::InDir(const std::string& dir) : was(fs::current_path().string()), ok(chdir(dir.c_str()) == 0) {}

InDir::~InDir() {
  if (chdir(was.c_str()) != 0) std::abort();  // every later test would look in the wrong place
}

}  // namespace support
