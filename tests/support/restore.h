// Test support: shared state put back as the test found it.
#pragma once
#include <string>
#include <utility>

namespace support {

// Keeps a variable's value and puts it back when the object goes.
template <class T>
struct Restore {
  T& ref;
  T saved;
  explicit Restore(T& r) : ref(r), saved(r) {}
  Restore(T& r, T value) : ref(r), saved(r) { ref = std::move(value); }
  ~Restore() { ref = std::move(saved); }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;
};

// The current directory changed to dir, and back when the object goes;
// ok tells whether the change was made.
struct InDir {
  std::string was;
  bool ok;
  explicit InDir(const std::string& dir);
  ~InDir();
  InDir(const InDir&) = delete;
  InDir& operator=(const InDir&) = delete;
};

}  // namespace support
