#include "platform/output/failure.h"

#include "platform/host/files.h"
#include "platform/run/exit.h"
#include "platform/run/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

bool output_cut_short() { return sys_cut_short(); }

void output_discard(const std::string& path) { host_remove_regular(path.c_str()); }

// "quillon: <refusal> <path>: <reason>" and exit 2 when path is named and
// cannot take its file.
static void check_place(const char* refusal, const std::string& path) {
  if (path.empty()) return;
  int err = host_output_place_error(path.c_str());
  if (!err) return;
  std::fprintf(stderr, "quillon: %s %s: %s\n", refusal, path.c_str(), std::strerror(err));
  std::exit(2);
}

void check_output_places() {
  check_place("can't write the contact sheet", opt.sheet);
  check_place("can't write the benchmark figures", opt.bench_json);
  check_place("can't record", opt.record);
  check_place("can't record", opt.record_audio);
}
