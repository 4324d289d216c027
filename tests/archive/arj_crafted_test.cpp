// Archives built byte by byte for what arj on this platform does not make:
// foreign hosts, unsupported members, bad names and broken archives.
#include "arj_fixture.h"

#include <sys/stat.h>

#include <ctime>

using namespace arjtest;

namespace {

// Writes the members as an archive and extracts it into a fresh directory.
struct Extraction {
  TempDir work, out;
  RunResult r;
  explicit Extraction(const Bytes& arc) {
    write_file(work / "t.arj", arc);
    r = unpak({"t.arj", out.path}, work.path);
  }
  explicit Extraction(const std::vector<Member>& members) : Extraction(archive(members)) {}
  std::string file(const std::string& name) const { return bytes_str(read_file(out / name)); }
};

}  // namespace

TEST(ArchiveCrafted, ForeignHostText) {
  // A text member from MS-DOS: bit 7 of every byte cleared, name in lower
  // case; a binary member from the same host is written byte for byte.
  Member text = stored("DATA/README.TXT", "caf\xe9 \xc1\xc2\xc3\n");
  text.entry_pos = 5;
  text.host_os = 0;
  text.file_type = 1;
  Member bin = stored("TEX.PCX", "\x80\xff\x01\xe9");
  bin.host_os = 0;
  Member unix_text = stored("Keep.Case", "\xe9t\xe9\n");
  unix_text.file_type = 1;
  Extraction x({text, bin, unix_text});
  EXPECT_EQ(x.r.status, 0);
  EXPECT_EQ(x.r.out, "");
  EXPECT_EQ(list_dir(x.out.path), (std::vector<std::string>{"Keep.Case", "readme.txt", "tex.pcx"}));
  EXPECT_EQ(x.file("readme.txt"), "cafi ABC\n");
  EXPECT_EQ(x.file("tex.pcx"), "\x80\xff\x01\xe9");
  EXPECT_EQ(x.file("Keep.Case"), "\xe9t\xe9\n");
}

TEST(ArchiveCrafted, UnsupportedMembersAreReportedAndSkipped) {
  // unpak ends with 1 for a member it skipped, but a directory entry is no
  // member to extract (the reader says the same of it all the same).
  const std::string volume = "unpak: DATA/A.PCX: continued in another volume (multi-volume archives are not supported), not extracted\n";
  struct Case {
    const char* what;
    void (*edit)(Member&);
    const char* message;
    int status;
    std::string err;  // before unpak's count
  } cases[] = {
      {"method 7", [](Member& m) { m.method = 7; }, "Unsupported method: 7, Skipped DATA/A.PCX\n", 1, ""},
      {"version", [](Member& m) { m.arj_x_nbr = 4; }, "Unsupported version: 4, Skipped DATA/A.PCX\n", 1, ""},
      {"method 4 by arj 1", [](Member& m) { m.method = 4, m.arj_nbr = 1; }, "Unsupported method: 4, Skipped DATA/A.PCX\n", 1, ""},
      {"file type", [](Member& m) { m.file_type = 4; }, "Unsupported file type: 4, Skipped DATA/A.PCX\n", 1, ""},
      {"directory", [](Member& m) { m.file_type = 3; }, "Unsupported file type: 3, Skipped DATA/A.PCX\n", 0, ""},
      {"encrypted", [](Member& m) { m.flags = 1; }, "File is password encrypted, Skipped DATA/A.PCX\n", 1, ""},
      {"goes on in the next volume", [](Member& m) { m.flags = 4; }, "Member continued in another volume, Skipped DATA/A.PCX\n", 1, volume},
      {"began in the volume before", [](Member& m) { m.flags = 8; }, "Member continued in another volume, Skipped DATA/A.PCX\n", 1, volume},
      // The first failing test decides.
      {"version first", [](Member& m) { m.arj_x_nbr = 9, m.flags = 1, m.method = 9; }, "Unsupported version: 9, Skipped DATA/A.PCX\n", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Member bad = stored("DATA/A.PCX", "not to be written");
    bad.entry_pos = 5;
    c.edit(bad);
    Extraction x({bad, stored("next.txt", "next")});
    EXPECT_EQ(x.r.status, c.status);
    EXPECT_EQ(x.r.out, c.message);
    EXPECT_EQ(x.r.err, c.err + (c.status ? "unpak: 1 of 2 members not extracted intact: 1 skipped, 0 damaged, 0 not written\n" : ""));
    EXPECT_EQ(list_dir(x.out.path), std::vector<std::string>{"next.txt"});
    EXPECT_EQ(x.file("next.txt"), "next");
  }
}

TEST(ArchiveCrafted, BadNamesAreNeverWritten) {
  struct Case {
    std::string name;
    uint16_t entry_pos;
    const char* shown;
  } cases[] = {
      {"", 0, ""},
      {".", 0, "."},
      {"dir/..", 4, "dir/.."},
      {"dir/", 4, "dir/"},
      {"../escape", 0, "../escape"},
      {"/etc/passwd", 0, "/etc/passwd"},
      {"sub\\name", 0, "sub\\name"},
      {"a\x1b[2Jb", 0, "a?[2Jb"},
      {"short", 6, "short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Member bad = stored(c.name, "bad");
    bad.entry_pos = c.entry_pos;
    Extraction x({bad, stored("next.txt", "next")});
    EXPECT_EQ(x.r.status, 1);
    EXPECT_EQ(x.r.out, std::string("Invalid file name, Skipped ") + c.shown + "\n");
    EXPECT_EQ(list_dir(x.out.path), std::vector<std::string>{"next.txt"});
  }

  // A path that does not fit the platform's path buffer is refused too:
  // a long (but valid) directory prefix and a long name.
  TempDir work, out;
  write_file(work / "t.arj", archive({stored(std::string(300, 'n'), "long"), stored("next.txt", "next")}));
  std::string prefix = out.path + "/";
  while (prefix.size() < 3900) prefix += "./";
  RunResult r = unpak({"t.arj", prefix}, work.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "File name too long, Skipped " + std::string(300, 'n') + "\n");
  EXPECT_EQ(list_dir(out.path), std::vector<std::string>{"next.txt"});

  // A stored name longer than the 511 characters the reader keeps is not
  // written under the shortened name.
  Extraction cut({stored(std::string(600, 'c'), "cut"), stored("next.txt", "next")});
  EXPECT_EQ(cut.r.status, 1);
  EXPECT_EQ(cut.r.out, "File name too long, Skipped " + std::string(511, 'c') + "\n");
  EXPECT_EQ(list_dir(cut.out.path), std::vector<std::string>{"next.txt"});
}

TEST(ArchiveCrafted, StoredMemberDetails) {
  // A stored member over several 4096-byte chunks, a wrong CRC (no message
  // from the reader, nothing under its name; unpak says so and ends with 1),
  // and an empty member.
  Bytes big = text_data(10000, 20);
  Member m;
  m.name = "big.txt";
  m.data = big;
  m.crc = 0x12345678;
  Member empty = stored("empty", "");
  Extraction x({m, empty});
  EXPECT_EQ(x.r.status, 1);
  EXPECT_EQ(x.r.out, "");
  EXPECT_EQ(list_dir(x.out.path), std::vector<std::string>{"empty"});
  EXPECT_TRUE(read_file(x.out / "empty").empty());
  // The listing tells the wrong CRC apart.
  RunResult l = unpak({"-l", "t.arj"}, x.work.path);
  EXPECT_EQ(l.status, 1);
  EXPECT_NE(l.out.find("big.txt"), std::string::npos);
  EXPECT_NE(l.out.find(" BAD\n"), std::string::npos) << l.out;
  EXPECT_NE(l.out.find(" OK\n"), std::string::npos) << l.out;

  // Main header and end marker only: nothing to do.
  Extraction none(std::vector<Member>{});
  EXPECT_EQ(none.r.status, 0);
  EXPECT_EQ(none.r.out, "");
  EXPECT_TRUE(list_dir(none.out.path).empty());
}

TEST(ArchiveCrafted, FatalErrors) {
  Bytes good = archive({stored("a.txt", "first member"), stored("b.txt", std::string(300, 'b'))});
  auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
    return b;
  };
  Member main;
  main.name = "test.arj";
  size_t main_size = header_record(main, true).size();
  size_t first = main_size;  // the first local header
  Bytes first_rec = header_record(stored("a.txt", "first member"));
  size_t second = first + first_rec.size();

  Bytes big_header = good;
  big_header[second + 2] = 0x29, big_header[second + 3] = 0x0A;  // 2601

  struct Case {
    const char* what;
    Bytes arc;
    const char* out;
  } cases[] = {
      {"header crc", with(first + 10, {0xFF}), "\nHeader CRC error!\n"},
      {"bad identifier", with(second, {0x61}), "\nBad header\n"},
      {"header too large", big_header, "\nBad header\n"},
      {"truncated in data", Bytes(good.begin(), good.end() - 4 - 100),
       "\nCan't read file or unexpected end of file\n"},
      {"no end marker", Bytes(good.begin(), good.end() - 4), "\nCan't read file or unexpected end of file\n"},
      {"no archive", noise(20000, 30), "\nt.arj is not an ARJ archive\n"},
      {"empty file", Bytes{}, "\nt.arj is not an ARJ archive\n"},
      // A header of size 0 has the CRC of nothing: it is found, and is
      // not a main header.
      {"main header size 0", Bytes{1, 2, 0x60, 0xEA, 0, 0, 0, 0, 0, 0, 9, 9, 9}, "\nInvalid comment header\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Extraction x(c.arc);
    EXPECT_EQ(x.r.status, 255);
    EXPECT_EQ(x.r.out, c.out);
  }

  TempDir work;
  RunResult r = unpak({"missing.arj", work.path}, work.path);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "\nCan't open missing.arj\n");
}

TEST(ArchiveCrafted, NegativeDataSizeIsABadHeader) {
  // Skipping backwards would read the same member for ever.
  Member m = stored("x", "data");
  m.flags = 1;
  m.compsize = 0xFFFFFFF0;
  Extraction x({m});
  EXPECT_EQ(x.r.status, 255);
  EXPECT_EQ(x.r.out, "\nBad header\n");
}
