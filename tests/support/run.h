// Running the built program from a test: a fresh TEMP, a trace, the exit code.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/arj.h"

namespace testrun {

inline std::string make_temp_dir(const char* tag) {
  std::string t = std::filesystem::temp_directory_path() / (std::string("quillon-") + tag + "-XXXXXX");
  std::vector<char> buf(t.begin(), t.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) return "";
  return buf.data();
}

inline std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the show with the given arguments and TEMP; stdout and stderr go to
// files in work. Returns the exit code (-1 when it did not exit normally).
inline int run_show(const std::string& work, const std::string& temp, const std::string& args) {
  std::string cmd = "cd " + quote(work) + " && TEMP=" + quote(temp) + " " + quote(QUILLON_BIN) + " " + args +
                    " >stdout.txt 2>stderr.txt";
  int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The value of a string or number field of a one-level JSON object line.
inline std::string field(const std::string& line, const std::string& name) {
  std::string key = "\"" + name + "\":";
  size_t at = line.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  if (at < line.size() && line[at] == '"') {
    size_t end = line.find('"', at + 1);
    return end == std::string::npos ? "" : line.substr(at + 1, end - at - 1);
  }
  size_t end = at;
  while (end < line.size() && (line[end] == '-' || (line[end] >= '0' && line[end] <= '9'))) ++end;
  return line.substr(at, end - at);
}

inline bool have_data() {
  static int ok = -1;
  if (ok < 0) {
    ok = 0;
    if (std::filesystem::exists(std::string(QUILLON_DATA) + "/quillon.pak")) {
      std::string t = make_temp_dir("probe");
      std::filesystem::path was = std::filesystem::current_path();
      std::filesystem::current_path(QUILLON_DATA);
      execute_cmd((t + "/").c_str());
      std::filesystem::current_path(was);
      ok = std::filesystem::exists(t + "/screen1.pcx") && std::filesystem::exists(t + "/zorbel.1");
      std::filesystem::remove_all(t);
    }
  }
  return ok == 1;
}

}  // namespace testrun
