// The show's own extraction at start-up and the clean-up at its end.
#include "arj_fixture.h"

#include <signal.h>

#include <chrono>
#include <filesystem>

using namespace arjtest;

namespace {

// The archive comes from the current directory, named as the data directory
// so that the build's own data set beside the program is not taken instead.
RunResult show(const std::string& cwd, const std::string& temp) {
  return run({"/usr/bin/timeout", "300", QUILLON_BIN, "--headless", "--data", cwd}, cwd, {"TEMP=" + temp});
}

}  // namespace

TEST(ArchiveShow, MissingArchive) {
  TempDir cwd, temp;
  RunResult r = show(cwd.path, temp.path);
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.out.find("\nCan't open quillon.pak\n"), std::string::npos) << r.out;
  EXPECT_TRUE(list_dir(temp.path).empty());
}

TEST(ArchiveShow, ExtractedFilesAreDeletedAndOthersKept) {
  TempDir data, temp;
  Bytes mesh = text_data(3000, 40), a = binary_data(5000, 41), b = binary_data(4000, 42);
  write_file(data / "zorbel.1", mesh);
  write_file(data / "a.pcx", a);
  write_file(data / "b.pcx", b);
  arj({"a", "-m1", "pak.arj", "zorbel.1", "a.pcx", "b.pcx"}, data.path);
  std::rename((data / "pak.arj").c_str(), (data / "quillon.pak").c_str());
  for (const char* f : {"zorbel.1", "a.pcx", "b.pcx"}) std::remove((data / f).c_str());
  // Already there before the run: neither overwritten nor deleted.
  write_file(temp / "b.pcx", std::string("older picture"));

  // The rest of the show's data is missing here; however the run ends,
  // its shutdown removes what the extraction wrote.
  RunResult r = show(data.path, temp.path);
  EXPECT_NE(r.status, 255) << r.out;
  EXPECT_EQ(list_dir(temp.path), std::vector<std::string>{"b.pcx"});
  EXPECT_EQ(bytes_str(read_file(temp / "b.pcx")), "older picture");
}

TEST(ArchiveShow, FatalErrorInAMemberStillCleansUp) {
  TempDir data, temp;
  // zorbel.1 is written, then c.pcx is cut short by a broken stream: both
  // are gone when the show has ended.
  BitWriter bw;
  bw.put(100, 16);
  bw.put(20, 5);  // a code-length count above its alphabet
  Member bad;
  bad.name = "c.pcx";
  bad.method = 1;
  bad.data = bw.bytes();
  bad.origsize = 1000;
  write_file(data / "quillon.pak", archive({stored("zorbel.1", "12 mesh"), bad}));
  RunResult r = show(data.path, temp.path);
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.out.find("\nBad Huffman code\n"), std::string::npos) << r.out;
  EXPECT_TRUE(list_dir(temp.path).empty());
}

TEST(ArchiveShow, InterruptedShowCleansUp) {
  std::string data = QUILLON_DATA;
  ASSERT_TRUE(exists(data + "/quillon.pak")) << "the build makes the data set";
  TempDir work, temp;
  // Ctrl-C once the extraction has begun.
  const std::string t = temp.path;
  RunResult r = support::run({.argv = {QUILLON_BIN, "--headless", "--fps", "20", "--data", data},
                              .cwd = work.path,
                              .env = {"TEMP=" + temp.path},
                              .signal = SIGINT,
                              .signal_when = [t] { return !list_dir(t).empty(); },
                              .time_limit = std::chrono::seconds(300)});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 130);
  EXPECT_TRUE(list_dir(temp.path).empty());
}
