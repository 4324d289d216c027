// Every input a fuzz target once failed on, kept under regressions/<target>/,
// fed again through the same entry point in the normal build (and in the
// sanitizer tree). A fatal error ends the process here, so each input runs
// in a child of its own: it must end normally or with a documented exit
// code, without a signal or a sanitizer report.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "entries.h"
#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;

void replay(const std::string& target, const std::vector<uint8_t>& in, const std::string& work) {
  if (target == "arj") fuzz::run_arj(in.data(), in.size(), work);
  if (target == "decode") fuzz::run_decode(in.data(), in.size(), 1, work);
  if (target == "decode_f") fuzz::run_decode(in.data(), in.size(), 4, work);
  if (target == "pcx") fuzz::run_pcx(in.data(), in.size(), work);
  if (target == "mesh") fuzz::run_mesh(in.data(), in.size(), work);
}

TEST(Fuzz, Regressions) {
  const fs::path root = fs::path(QUILLON_SOURCE) / "tests/fuzz/regressions";
  for (const char* target : {"arj", "decode", "decode_f", "pcx", "mesh"}) {
    if (!fs::is_directory(root / target)) continue;
    for (const auto& e : fs::directory_iterator(root / target)) {
      std::ifstream f(e.path(), std::ios::binary);
      std::vector<uint8_t> in((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      std::string work = testrun::make_temp_dir("replay");
      ASSERT_FALSE(work.empty());
      std::string log = work + "/log";
      std::fflush(nullptr);
      pid_t pid = fork();
      if (pid == 0) {
        FILE* o = std::freopen(log.c_str(), "w", stdout);
        if (!o || dup2(fileno(stdout), 2) < 0) _exit(99);
        replay(target, in, work);
        std::fflush(nullptr);
        _exit(0);
      }
      int st = 0;
      ASSERT_EQ(waitpid(pid, &st, 0), pid);
      std::string out = testrun::read_file(log);
      SCOPED_TRACE(std::string(target) + "/" + e.path().filename().string());
      EXPECT_TRUE(WIFEXITED(st)) << "ended by signal " << WTERMSIG(st) << "\n" << out;
      if (WIFEXITED(st)) {
        int code = WEXITSTATUS(st);
        EXPECT_TRUE(code == 0 || code == 1 || code == 255) << "exit code " << code << "\n" << out;
      }
      EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
      EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
      fs::remove(log);
      // The entry points leave their work directory as they found it, but a
      // fatal error in the normal build ends them before they can.
      fs::remove_all(work);
    }
  }
}

}  // namespace
