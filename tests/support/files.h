// Test support: fresh directories and the files in them. Failures throw
// std::runtime_error, which fails the test that met them (and ends a fuzz
// target, which links this too, as a crash).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace support {

using Bytes = std::vector<uint8_t>;

// A new directory under $TMPDIR (or /tmp), named quillon-TAG-XXXXXX. The
// caller removes it; TempDir does that itself.
std::string make_temp_dir(const std::string& tag);

// A fresh directory of the test's own, removed with everything in it when
// the object goes (also when the test wrote-protected parts of it).
struct TempDir {
  std::string path;
  explicit TempDir(const std::string& tag = "test");
  ~TempDir();
  TempDir(TempDir&& o) noexcept : path(std::move(o.path)) { o.path.clear(); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

void write_file(const std::string& path, const std::string& data);
void write_file(const std::string& path, const Bytes& data);
// The whole file; empty when it cannot be read.
std::string read_file(const std::string& path);
Bytes read_bytes(const std::string& path);
std::vector<std::string> read_lines(const std::string& path);
// Whether anything (a dangling link too) is there.
bool exists(const std::string& path);
// Names in a directory, sorted.
std::vector<std::string> list_dir(const std::string& path);
// Everything below a directory: for each entry its type and content (the
// target of a link), so that any change shows. The sound server's own
// folder (pulse-*) at the top is left out: it is not the show's.
std::map<std::string, std::string> snapshot(const std::string& dir);

}  // namespace support
