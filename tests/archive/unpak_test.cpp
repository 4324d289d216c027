// unpak's account of an extraction: it checks its target directory before
// it reads anything, checks every member's data against its CRC, and ends
// with 1 and a count when a member was skipped, damaged or not written.
#include <unistd.h>

#include <algorithm>

#include "arj_fixture.h"
#include "unpak_run.h"

using namespace arjtest;

TEST(Unpak, TargetDirectoryIsCheckedFirst) {
  TempDir work;
  write_file(work / "a.txt", text_data(2000, 50));
  arj({"a", "-m1", "t.arj", "a.txt"}, work.path);
  write_file(work / "plain", std::string("a file"));
  TempDir locked;
  chmod(locked.path.c_str(), 0500);

  struct Case {
    std::string dir;
    int status;
    std::string err;
  } cases[] = {
      {work / "missing", 3, "unpak: can't extract into " + (work / "missing") + ": No such file or directory\n"},
      {work / "plain", 3, "unpak: can't extract into " + (work / "plain") + ": Not a directory\n"},
      {locked.path, 3, "unpak: can't extract into " + locked.path + ": Permission denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    // The superuser may write anywhere.
    if (c.dir == locked.path && geteuid() == 0) continue;
    UnpakRun r = unpak_err({"t.arj", c.dir}, work.path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_FALSE(exists(work / "missing"));
  chmod(locked.path.c_str(), 0700);
  EXPECT_TRUE(list_dir(locked.path).empty());

  // Into a usable directory: all is well, and nothing is said.
  TempDir out;
  UnpakRun r = unpak_err({"t.arj", out.path}, work.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_TRUE(read_file(out / "a.txt") == text_data(2000, 50));
}

TEST(Unpak, MembersNotExtractedIntactAreNamedAndCounted) {
  // Made by arj: two good members, one stored member whose data is then
  // damaged in the archive, one password-encrypted member; the output
  // directory already holds one member's name.
  TempDir work, out;
  Bytes good = text_data(30000, 51), present = text_data(800, 52), damaged = noise(9000, 53), secret = text_data(500, 54);
  write_file(work / "good.txt", good);
  write_file(work / "present.txt", present);
  write_file(work / "damaged.bin", damaged);
  write_file(work / "secret.txt", secret);
  arj({"a", "-m1", "t.arj", "good.txt", "present.txt"}, work.path);
  arj({"a", "-m0", "t.arj", "damaged.bin"}, work.path);
  arj({"a", "-m1", "-gswordfish", "t.arj", "secret.txt"}, work.path);
  Bytes arc = read_file(work / "t.arj");
  auto at = std::search(arc.begin(), arc.end(), damaged.begin(), damaged.end());
  ASSERT_NE(at, arc.end());
  at[4000] ^= 0x01;
  damaged[4000] ^= 0x01;
  write_file(work / "t.arj", arc);
  write_file(out / "present.txt", std::string("mine"));

  UnpakRun r = unpak_err({"t.arj", out.path}, work.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "File is password encrypted, Skipped secret.txt\n");
  EXPECT_EQ(r.err, "unpak: " + (out / "present.txt") + " is already there, left alone\n" +
                       "unpak: " + (out / "damaged.bin") + ": CRC error, not written\n" +
                       "unpak: 3 of 4 members not extracted intact: 2 skipped, 1 damaged, 0 not written\n");
  EXPECT_TRUE(read_file(out / "good.txt") == good);
  EXPECT_EQ(bytes_str(read_file(out / "present.txt")), "mine");
  EXPECT_FALSE(exists(out / "damaged.bin"));
  EXPECT_FALSE(exists(out / "secret.txt"));

  // The listing checks the same and says so the same way.
  UnpakRun l = unpak_err({"-l", "t.arj"}, work.path);
  EXPECT_EQ(l.status, 1);
  EXPECT_NE(l.out.find(" BAD\n"), std::string::npos) << l.out;
  EXPECT_EQ(l.err, "unpak: 2 of 4 members are not intact: 1 BAD, 1 not checked\n");
}

TEST(Unpak, NameTheFileSystemRefusesIsCountedAsNotWritten) {
  // A bare name beyond the file system's limit of 255 bytes (which arj on
  // this platform cannot pack): the reader passes over it without a word,
  // unpak names it.
  TempDir work, out;
  const std::string name(300, 'n');
  write_file(work / "t.arj", archive({stored(name, "long"), stored("next.txt", "next")}));
  UnpakRun r = unpak_err({"t.arj", out.path}, work.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "unpak: can't create " + (out / name) + ": File name too long\n" +
                       "unpak: 1 of 2 members not extracted intact: 0 skipped, 0 damaged, 1 not written\n");
  EXPECT_EQ(list_dir(out.path), std::vector<std::string>{"next.txt"});
}
