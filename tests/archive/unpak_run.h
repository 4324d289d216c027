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
  TempDir logs;
  std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"$UNPAK_ERR\"", UNPAK_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  RunResult r = run(argv, cwd, {"UNPAK_ERR=" + (logs / "err")});
  return {r.status, r.out, bytes_str(read_file(logs / "err"))};
}

}  // namespace arjtest
