// Every input a fuzz target once failed on, kept under regressions/<target>/,
// fed again through the same entry point in the normal build (and in the
// sanitizer tree). A fatal error ends the process here, so each input runs
// in a child of its own: it must end normally or with a documented exit
// code, without a signal or a sanitizer report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "entries.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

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
      const support::Bytes in = support::read_bytes(e.path().string());
      support::TempDir work("replay");
      support::Result r = support::run_child([&] { replay(target, in, work.path); });
      SCOPED_TRACE(std::string(target) + "/" + e.path().filename().string());
      EXPECT_TRUE(r.exited) << "ended by signal " << r.term_signal << "\n" << r.out;
      if (r.exited) {
        EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 255) << "exit code " << r.status << "\n" << r.out;
      }
      EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
      // The entry points leave their work directory as they found it, but a
      // fatal error in the normal build ends them before they can; TempDir
      // removes what is left.
    }
  }
}

}  // namespace
