// unpak with its standard error kept apart from standard output: the
// reader's own messages go to the one, the tool's account to the other.
#pragma once
#include "arj_fixture.h"

namespace arjtest {

struct UnpakRun {
  int status;
  std::string out, err;
};

inline UnpakRun unpak_err(const std::vector<std::string>& args, const std::string& cwd) {
  RunResult r = unpak(args, cwd);
  return {r.status, r.out, r.err};
}

}  // namespace arjtest
