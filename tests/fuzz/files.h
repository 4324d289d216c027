// File helpers of the fuzzed entry points: the input as a file, what a
// directory holds, and the abort that reports a finding.
#pragma once
#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz {

inline void write_file(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

inline std::vector<std::string> entries(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.emplace_back(e->d_name);
    closedir(d);
  }
  return names;
}

[[noreturn]] inline void fault(const char* what, const std::string& name) {
  std::fprintf(stderr, "fuzz: %s: %s\n", what, name.c_str());
  std::abort();
}

}  // namespace fuzz
