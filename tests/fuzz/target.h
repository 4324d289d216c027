// What every libFuzzer target shares: a work directory of its own for the
// whole run and a file-size limit, so that a member claiming gigabytes ends
// in a failed write. The readers' console lines are kept off the fuzzer's
// output with -close_fd_mask=3 (bench/fuzz.sh), which leaves libFuzzer's and
// the sanitizers' reports where they were.
#pragma once
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "archive/arj.h"
#include "entries.h"

namespace fuzz {

inline std::string& work_dir() {
  static std::string w;
  return w;
}

inline void remove_work() { rmdir(work_dir().c_str()); }

inline void init_target() {
  const char* t = std::getenv("TMPDIR");
  std::string tmpl = std::string(t && *t ? t : "/tmp") + "/quillon-fuzz-XXXXXX";
  if (!mkdtemp(tmpl.data())) std::abort();
  work_dir() = tmpl;
  std::atexit(remove_work);
  arj::set_fatal_hook(throw_fatal);
  rlimit r{1 << 20, 1 << 20};
  setrlimit(RLIMIT_FSIZE, &r);
}

// libFuzzer takes SIGXFSZ as a finding; here a write past the limit must
// just fail. Set at the first input, after libFuzzer's own handlers.
inline void ignore_xfsz() {
  static bool done = false;
  if (!done) std::signal(SIGXFSZ, SIG_IGN);
  done = true;
}

}  // namespace fuzz

// A target: call runs one input; setup (QUILLON_FUZZ_TARGET_WITH) runs once
// after init_target.
#define QUILLON_FUZZ_TARGET(call) QUILLON_FUZZ_TARGET_WITH(, call)
#define QUILLON_FUZZ_TARGET_WITH(setup, call)                              \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {                     \
    fuzz::init_target();                                                   \
    setup;                                                                 \
    return 0;                                                              \
  }                                                                        \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    fuzz::ignore_xfsz();                                                   \
    call;                                                                  \
    return 0;                                                              \
  }
