// Archives made by Debian's arj, extracted by unpak and compared byte for
// byte with their originals.
#include "arj_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

using namespace arjtest;

namespace {

// Tests that pack known data with arj, unpack it with unpak and check the exit status, standard
// output and the files that result. Each test builds its inputs from fixed seeds in a temporary
// work directory of its own and extracts into a separate one, so no state passes between tests and
// a failure repeats with the same bytes. Beyond plain round trips they cover stored paths, an
// encrypted member, an archive comment, bytes ahead of the archive and names already taken in the
// target.
struct Original {
  std::string name;
  Bytes data;
};

// A set of files that covers the reader's paths: a text member over 200 KB
// (the dictionary flushes many times), structured binary, noise (stored
// even by the packing methods), an empty file and many small files.
std::vector<Original> corpus() {
  std::vector<Original> files{
      {"big.txt", text_data(230000, 1)},
      {"table.bin", binary_data(90000, 2)},
      {"noise.bin", noise(5000, 3)},
      {"empty.dat", {}},
  };
  // Sizes step by 37 bytes from 0 (small0.txt, a second empty file) to 1443 (small39.txt). Seeds
  // 10 to 49 stay clear of those used above.
  for (int k = 0; k < 40; k++) files.push_back({"small" + std::to_string(k) + ".txt", text_data(size_t(k * 37), 10u + unsigned(k))});
  return files;
}

void expect_extracted(const std::vector<Original>& files, const TempDir& out) {
  for (const Original& f : files) {
    ASSERT_TRUE(exists(out / f.name)) << f.name;
    EXPECT_TRUE(read_file(out / f.name) == f.data) << f.name << " differs";
  }
  // With distinct names that were all found above, an equal count means that nothing extra was
  // written.
  EXPECT_EQ(list_dir(out.path).size(), files.size());
}

}  // namespace

TEST(ArchiveReal, EveryMethodExtractsEveryFileExactly) {
  std::vector<Original> files = corpus();
  TempDir src;
  for (const Original& f : files) write_file(src / f.name, f.data);
  std::vector<std::string> names;
  for (const Original& f : files) names.push_back(f.name);

  struct Case {
    const char* what;
    std::vector<std::string> options;
  } cases[] = {{"m0", {"-m0"}}, {"m1", {"-m1"}}, {"m2", {"-m2"}}, {"m3", {"-m3"}},
               {"m4", {"-m4"}}, {"m1 text", {"-m1", "-t1"}}, {"m4 text", {"-m4", "-t1"}}};
  // Every case gets fresh directories: arj would otherwise add to the previous pack.arj, and unpak
  // would leave the files already extracted alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For "m1 text" this builds: a -m1 -t1 pack.arj big.txt table.bin and so on.
    std::vector<std::string> args{"a"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("pack.arj");
    args.insert(args.end(), names.begin(), names.end());
    TempDir work;
    for (const Original& f : files) write_file(work / f.name, f.data);
    arj(args, work.path);
    TempDir out;
    RunResult r = unpak({work / "pack.arj", out.path}, work.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    expect_extracted(files, out);

    // The listing decodes every member and checks its CRC.
    RunResult l = unpak({"-l", work / "pack.arj"}, work.path);
    EXPECT_EQ(l.status, 0);
    // No name in the corpus contains BAD, so a hit can only come from a member's verdict.
    EXPECT_EQ(l.out.find("BAD"), std::string::npos) << l.out;
  }
}

TEST(ArchiveReal, StoredPathsAreWrittenUnderTheBareName) {
  TempDir work;
  std::filesystem::create_directories(work / "data/sub");
  Bytes a = text_data(3000, 4), b = binary_data(2000, 5);
  write_file(work / "data/sub/zorbel.1", a);
  write_file(work / "data/tex.pcx", b);
  arj({"a", "-m1", "paths.arj", "data/sub/zorbel.1", "data/tex.pcx"}, work.path);

  TempDir out;
  RunResult r = unpak({work / "paths.arj", out.path}, work.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // The whole vector is compared, so the names stand in alphabetical order, not in the order they
  // were packed.
  EXPECT_EQ(list_dir(out.path), (std::vector<std::string>{"tex.pcx", "zorbel.1"}));
  EXPECT_TRUE(read_file(out / "zorbel.1") == a);
  EXPECT_TRUE(read_file(out / "tex.pcx") == b);
}

TEST(ArchiveReal, PasswordMemberIsSkippedAndTheNextExtracted) {
  TempDir work;
  Bytes secret = text_data(4000, 6), open = text_data(3000, 7);
  write_file(work / "secret.txt", secret);
  write_file(work / "open.txt", open);
  arj({"a", "-m1", "-gswordfish", "mixed.arj", "secret.txt"}, work.path);
  // A second run without -g appends a plain member to the same archive. The encrypted one comes
  // first, so the reader must get past its data to reach open.txt.
  arj({"a", "-m1", "mixed.arj", "open.txt"}, work.path);

  TempDir out;
  RunResult r = unpak({work / "mixed.arj", out.path}, work.path);
  EXPECT_EQ(r.status, 1);  // unpak: a member was skipped
  EXPECT_EQ(r.out, "File is password encrypted, Skipped secret.txt\n");
  EXPECT_EQ(list_dir(out.path), std::vector<std::string>{"open.txt"});
  EXPECT_TRUE(read_file(out / "open.txt") == open);
}

TEST(ArchiveReal, ArchiveWithCommentsExtracts) {
  TempDir work;
  Bytes a = text_data(20000, 8);
  write_file(work / "a.txt", a);
  write_file(work / "note.txt", std::string("The archive's own comment.\nSecond line.\n"));
  arj({"a", "-m2", "-znote.txt", "commented.arj", "a.txt"}, work.path);

  TempDir out;
  RunResult r = unpak({work / "commented.arj", out.path}, work.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(read_file(out / "a.txt") == a);
}

TEST(ArchiveReal, ArchiveBehindLeadingBytes) {
  TempDir work;
  Bytes a = text_data(50000, 9);
  write_file(work / "a.txt", a);
  arj({"a", "-m1", "plain.arj", "a.txt"}, work.path);
  Bytes plain = read_file(work / "plain.arj");

  // Leading bytes with a false identifier whose header does not check.
  Bytes lead = noise(300000, 12);
  // Laid out like a header record: identifier, little-endian size 0x0010, the 16 bytes 1 to 16,
  // then four CRC bytes that do not match.
  const uint8_t fake[] = {0x60, 0xEA, 0x10, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0xDE, 0xAD, 0xBE, 0xEF};
  // This overwrites 24 bytes in place, so the real archive still starts at offset 300000, within
  // the search limit.
  std::copy(std::begin(fake), std::end(fake), lead.begin() + 1000);
  Bytes behind = lead;
  behind.insert(behind.end(), plain.begin(), plain.end());
  write_file(work / "behind.arj", behind);
  TempDir out;
  RunResult r = unpak({work / "behind.arj", out.path}, work.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(read_file(out / "a.txt") == a);

  // Beyond the search limit of 500000 bytes the archive is not found.
  Bytes far = noise(500100, 13);
  far.insert(far.end(), plain.begin(), plain.end());
  write_file(work / "far.arj", far);
  TempDir out2;
  // The message repeats the archive name as given, so a relative name keeps the expected text free
  // of the temporary path.
  r = unpak({"far.arj", out2.path}, work.path);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "\nfar.arj is not an ARJ archive\n");
  EXPECT_TRUE(list_dir(out2.path).empty());
}

TEST(ArchiveReal, WhatIsAlreadyThereIsLeftAlone) {
  TempDir work;
  Bytes a = text_data(5000, 14), b = text_data(6000, 15), c = text_data(7000, 16);
  write_file(work / "a.txt", a);
  write_file(work / "b.txt", b);
  write_file(work / "c.txt", c);
  arj({"a", "-m1", "three.arj", "a.txt", "b.txt", "c.txt"}, work.path);

  TempDir out;
  write_file(out / "a.txt", std::string("mine"));
  // A link at a member's name is neither followed nor replaced, dangling
  // or not.
  std::string target = out / "planted";
  // The target does not exist, so a write through the link would create "planted" and show up
  // below.
  ASSERT_EQ(symlink(target.c_str(), (out / "b.txt").c_str()), 0);
  RunResult r = unpak({work / "three.arj", out.path}, work.path);
  EXPECT_EQ(r.status, 1);  // unpak: two members were skipped
  // The notice for a name already taken goes to standard error, which this test does not compare.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(bytes_str(read_file(out / "a.txt")), "mine");
  EXPECT_FALSE(exists(target));
  struct stat st;
  // lstat looks at the link itself; stat would follow it and fail on the missing target.
  ASSERT_EQ(lstat((out / "b.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // The last member proves that extraction carries on after two skips in a row.
  EXPECT_TRUE(read_file(out / "c.txt") == c);
}

// A member split across volumes (arj a -v100k): its first piece alone is
// not the file, so it is refused by name, and the listing says so too.
TEST(ArchiveReal, MultiVolumeMemberIsRefused) {
  TempDir work;
  write_file(work / "big.bin", noise(400000, 17));
  arj({"a", "-v100k", "vol.arj", "big.bin"}, work.path);
  ASSERT_TRUE(exists(work / "vol.a01"));

  TempDir out;
  RunResult r = unpak({work / "vol.arj", out.path}, work.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Member continued in another volume, Skipped big.bin\n");
  EXPECT_EQ(r.err,
            "unpak: big.bin: continued in another volume (multi-volume archives are not supported), not extracted\n"
            "unpak: 1 of 1 members not extracted intact: 1 skipped, 0 damaged, 0 not written\n");
  EXPECT_TRUE(list_dir(out.path).empty());

  RunResult l = unpak({"-l", work / "vol.arj"}, work.path);
  EXPECT_EQ(l.status, 1);
  EXPECT_NE(l.out.find("not checked: Member continued in another volume"), std::string::npos) << l.out;
}

// Directory entries (arj a -a1 -r) are no failure of the tool: members go
// under their bare names, so there is nothing to make for them. Every file
// gets its member's modification time, the one arj x gives it.
TEST(ArchiveReal, DirectoryEntriesAndModificationTimes) {
  TempDir work;
  std::filesystem::create_directories(work / "src/one");
  std::filesystem::create_directories(work / "src/two");
  write_file(work / "src/one/a.txt", text_data(3000, 18));
  write_file(work / "src/two/b.txt", text_data(4000, 19));
  const std::pair<const char*, time_t> stamps[] = {{"src/one/a.txt", 1551675968}, {"src/two/b.txt", 946684799}};
  for (const auto& [name, when] : stamps) {
    struct timespec t[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (work / name).c_str(), t, 0), 0);
  }
  arj({"a", "-a1", "-r", "-m1", "dirs.arj", "src"}, work.path);

  TempDir out, peer;
  RunResult r = unpak({work / "dirs.arj", out.path}, work.path);
  EXPECT_EQ(r.status, 0);
  // The reader's line for each, in the order arj found them.
  for (const char* d : {"src/one", "src/two"})
    EXPECT_NE(r.out.find(std::string("Unsupported file type: 3, Skipped ") + d + "\n"), std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(list_dir(out.path), (std::vector<std::string>{"a.txt", "b.txt"}));
  RunResult l = unpak({"-l", work / "dirs.arj"}, work.path);
  EXPECT_EQ(l.status, 0) << l.out << l.err;

  arj({"x", work / "dirs.arj"}, peer.path);
  for (const auto& [name, when] : stamps) {
    std::string bare = std::filesystem::path(name).filename();
    struct stat ours, theirs;
    ASSERT_EQ(stat((out / bare).c_str(), &ours), 0);
    ASSERT_EQ(stat((peer / name).c_str(), &theirs), 0);
    EXPECT_EQ(ours.st_mtime, when) << bare;
    EXPECT_EQ(ours.st_mtime, theirs.st_mtime) << bare;
  }
}
