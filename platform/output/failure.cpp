#include "platform/output/failure.h"

#include "platform/host/files.h"
#include "platform/run/exit.h"

#include <cerrno>
#include <cstring>

void output_failed(const char* what, const std::string& path, int err) {
  // A writer that ran out of memory (libpng's deflate state, a stream's
  // buffer) is the run's one out-of-memory report, not a failure of its own.
  if (err == ENOMEM) return output_out_of_memory(path);
  host_remove_regular(path.c_str());
  std::string line = std::string("can't write ") + what + " " + path;
  if (err) line += std::string(": ") + std::strerror(err);
  sys_output_failed(line.c_str());
}

void output_out_of_memory(const std::string& path) {
  host_remove_regular(path.c_str());
  sys_output_failed(nullptr);
}
