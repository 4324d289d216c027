// The private extraction directory: made new and closed to others whatever
// the umask, removed with what is in it (a link inside goes, its target
// stays), and a killed run's directory told apart from everything else.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/host/tempdir.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using support::TempDir;

namespace {

int mode_of(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

TEST(PrivateDir, MadeNewAndPrivateAndRemovedWithItsFiles) {
  TempDir parent("tempdir");
  support::write_file(parent / "target", "stays");
  for (mode_t mask : {mode_t(0), mode_t(022), mode_t(0777)}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    mode_t was = umask(mask);
    host_private_dir d, e;
    // A trailing separator on the parent makes no double one.
    const char* why = host_make_private_dir(parent.path + "/", d);
    const char* why2 = host_make_private_dir(parent.path, e);
    umask(was);
    ASSERT_EQ(why, nullptr);
    ASSERT_EQ(why2, nullptr);
    EXPECT_NE(d.path, e.path);
    EXPECT_EQ(fs::path(d.path).parent_path(), fs::path(parent.path));
    EXPECT_EQ(fs::path(d.path).filename().string().rfind("quillon-", 0), 0u) << d.path;
    EXPECT_NE(d.path.back(), '/');
    EXPECT_EQ(mode_of(d.path), 0700);

    support::write_file(d.path + "/zorbel.1", "member");
    fs::create_symlink(parent / "target", d.path + "/tex.pcx");
    host_remove_private_dir(d);
    host_remove_private_dir(d);  // once it is gone, nothing more
    host_remove_private_dir(e);
    EXPECT_TRUE(d.path.empty());
    EXPECT_EQ(support::list_dir(parent.path), std::vector<std::string>{"target"});
    EXPECT_EQ(support::read_file(parent / "target"), "stays");
  }
  host_private_dir none;
  EXPECT_NE(host_make_private_dir(parent / "missing", none), nullptr);
  EXPECT_TRUE(none.path.empty());
}

TEST(PrivateDir, OnlyAKilledRunsDirectoryIsStale) {
  TempDir parent("tempdir");
  // A run killed outright: its directory stays with a member in it.
  support::Result r = support::run_child([&] {
    host_private_dir d;
    if (host_make_private_dir(parent.path, d) || symlink("/", (d.path + "/root").c_str()) != 0) _exit(1);
    support::write_file(d.path + "/bump.pcx", "member");
    raise(SIGKILL);
  });
  ASSERT_EQ(r.status, 128 + SIGKILL);
  ASSERT_EQ(support::list_dir(parent.path).size(), 1u);
  const std::string killed = support::list_dir(parent.path)[0];

  // What must stay: a live run's directory (this process's), directories
  // and other things under such names that no run made.
  host_private_dir live;
  ASSERT_EQ(host_make_private_dir(parent.path, live), nullptr);
  fs::create_directory(parent / "quillon-Unmade");
  support::write_file(parent / "quillon-Unmade/notes", "mine");
  support::write_file(parent / "quillon-AFile1", "a file");
  fs::create_directory(parent / "elsewhere");
  fs::create_symlink(parent / "elsewhere", parent / "quillon-ALink1");
  fs::create_directory(parent / "quillon-Short");

  EXPECT_EQ(host_remove_stale_dirs(parent.path), 1);
  EXPECT_FALSE(fs::exists(parent / killed));
  EXPECT_EQ(mode_of(live.path), 0700);
  EXPECT_EQ(support::read_file(parent / "quillon-Unmade/notes"), "mine");
  EXPECT_EQ(support::read_file(parent / "quillon-AFile1"), "a file");
  EXPECT_TRUE(fs::is_symlink(parent / "quillon-ALink1"));
  EXPECT_TRUE(fs::exists("/bin")) << "the link in the killed run's directory was followed";
  EXPECT_EQ(host_remove_stale_dirs(parent.path), 0);
  host_remove_private_dir(live);
}

}  // namespace
