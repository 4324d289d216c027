// Where the program finds its data without --data: the current directory,
// then data/ beside the program, then ../share/quillon beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "driver/demo.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/show.h"

namespace fs = std::filesystem;
using namespace support;

namespace {

// A scratch tree with bin/ (the program's directory), share/quillon/ and
// an empty work/ to start in; the current directory comes back afterwards.
struct DataLookup : testing::Test {
  std::string root = make_temp_dir("lookup");
  fs::path was = fs::current_path();
  void SetUp() override {
    for (const char* d : {"bin/data", "share/quillon", "work"}) fs::create_directories(root + "/" + d);
    fs::current_path(root + "/work");
  }
  void TearDown() override {
    fs::current_path(was);
    fs::remove_all(root);
  }
  void pak(const char* where) { std::ofstream(root + "/" + where + "/quillon.pak") << "x"; }
};

TEST_F(DataLookup, FirstPlaceThatHoldsTheArchive) {
  const std::string bin = root + "/bin";
  const struct {
    std::vector<const char*> paks;
    std::string want;
  } cases[] = {
      {{"work", "bin/data", "share/quillon"}, ""},
      {{"bin/data", "share/quillon"}, bin + "/data"},
      {{"share/quillon"}, bin + "/../share/quillon"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    for (const char* d : {"work", "bin/data", "share/quillon"}) fs::remove(root + "/" + d + "/quillon.pak");
    for (const char* d : c.paks) pak(d);
    EXPECT_EQ(default_data_dir(bin), c.want) << c.paks.size() << " places hold it";
  }
  EXPECT_EQ(default_data_dir(""), "");  // the system does not say where the program is
}

// The installed layout end to end: bin/quillon (a copy, so that the program
// sees itself there) finds share/quillon from anywhere.
TEST_F(DataLookup, InstalledProgramFindsShare) {
  ASSERT_TRUE(have_data());
  fs::remove(root + "/share/quillon");
  fs::create_directory_symlink(QUILLON_DATA, root + "/share/quillon");
  fs::copy_file(QUILLON_BIN, root + "/bin/quillon");
  fs::permissions(root + "/bin/quillon", fs::perms::owner_exec, fs::perm_options::add);
  std::string temp = make_temp_dir("lookup-temp");
  std::ofstream(root + "/work/keys.txt") << "0 press esc\n";
  std::string cmd = "cd " + quote(root + "/work") + " && TEMP=" + quote(temp) + " " + quote(root + "/bin/quillon") +
                    " --headless --keys keys.txt --trace t.jsonl >stdout.txt 2>stderr.txt";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << read_file(root + "/work/stderr.txt");
  EXPECT_EQ(read_lines(root + "/work/t.jsonl").back(), "{\"ev\":\"exit\",\"code\":0}");
  fs::remove_all(temp);
}

}  // namespace
