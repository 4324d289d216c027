// The show against bad data, a bad extraction directory, a full disk and
// interruptions: the real program on a copy (or a doctored copy) of the data
// set, with a fresh TEMP. Every run must end with its documented exit code
// and at most one clear line on standard error, leave TEMP and the data
// directory exactly as they were, and never end by a signal or with a
// sanitizer report.
#include "tests/faults/scene.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace faults;
// ---- Data files: missing, empty, cut short --------------------------------

struct DataCase {
  const char* file;
  const char* mode;  // missing, empty, half, 100 (the first 100 bytes)
  int code;
  const char* out;  // the console's last line, or null
  const char* err;
};

const DataCase data_cases[] = {
    {"quillon.pak", "missing", 255, "Can't open quillon.pak", archive_failed.c_str()},
    {"quillon.pak", "empty", 255, "quillon.pak is not an ARJ archive", archive_failed.c_str()},
    {"quillon.pak", "100", 255, "Can't read file or unexpected end of file", archive_failed.c_str()},
    {"quillon.pak", "half", 255, nullptr, archive_failed.c_str()},
    {"font24.dat", "missing", 1, nullptr, "Can't open font24.dat"},
    {"font24.dat", "empty", 0, nullptr, ""},
    {"font24.dat", "half", 0, nullptr, ""},
    {"setup.pcx", "missing", 1, nullptr, "Can't open setup.pcx"},
    {"setup.pcx", "empty", 0, nullptr, ""},
    {"setup.pcx", "100", 0, nullptr, ""},
    {"fiction.dmf", "missing", 0, nullptr, "quillon: ERROR loading DMF: *; the show goes on without music"},
    {"fiction.dmf", "empty", 0, nullptr, "quillon: ERROR loading DMF: *; the show goes on without music"},
    {"fiction.dmf", "100", 0, nullptr, "quillon: ERROR loading DMF: *; the show goes on without music"},
    {"fiction.dmf", "half", 0, nullptr, ""},
};

void PrintTo(const DataCase& c, std::ostream* os) { *os << c.file << " " << c.mode; }

class DataFile : public testing::TestWithParam<DataCase> {};

TEST_P(DataFile, EndsCleanly) {
  NEED_DATA();
  const DataCase& c = GetParam();
  Scene s;
  std::string path = s.data + "/" + c.file, whole = slurp(path);
  if (std::string(c.mode) == "missing")
    fs::remove(path);
  else
    spit(path, std::string(c.mode) == "empty" ? "" : whole.substr(0, c.mode[0] == 'h' ? whole.size() / 2 : 100));
  Outcome o = s.run({});
  expect_clean_end(s, o, c.code, c.err);
  if (c.out) {
    EXPECT_NE(o.out.find(std::string("\n\n") + c.out + "\n"), std::string::npos) << o.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, DataFile, testing::ValuesIn(data_cases), [](const auto& info) {
  std::string n = std::string(info.param.file) + "_" + info.param.mode;
  for (char& ch : n)
    if (!isalnum(uint8_t(ch))) ch = '_';
  return n;
});

// ---- Members: missing from the archive, or empty or cut short in it --------

struct MemberCase {
  std::string name, mode;  // missing, empty, half
};

std::vector<MemberCase> member_cases() {
  std::vector<MemberCase> v;
  for (const char* m : members) {
    // The sanitizer tree takes one picture and one mesh.
    if (sanitized && std::string(m) != "tex2.pcx" && std::string(m) != "zorbel.5") continue;
    for (const char* mode : {"missing", "empty", "half"}) v.push_back({m, mode});
  }
  return v;
}

void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.name << " " << c.mode; }

class Member : public testing::TestWithParam<MemberCase> {};

TEST_P(Member, EndsCleanly) {
  NEED_DATA();
  const MemberCase& c = GetParam();
  Scene s;
  bool mesh = c.name.rfind("zorbel.", 0) == 0;
  arjtest::arj({"d", "quillon.pak", c.name}, s.data);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  if (c.mode != "missing") {
    // The member packed again (by arj), empty or with its first half.
    std::string whole = s.original(c.name), src = s.work + "/member";
    fs::create_directory(src);
    spit(src + "/" + c.name, c.mode == "empty" ? "" : whole.substr(0, whole.size() / 2));
    arjtest::arj({"a", s.data + "/quillon.pak", c.name}, src);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    fs::remove_all(src);
  }
  Outcome o = s.run({});
  if (c.mode == "missing") {
    std::string where = s.temp + "/quillon-*/" + c.name;
    expect_clean_end(s, o, 1, mesh ? "quillon: mesh file " + where + ": cannot be opened" : "Can't open " + where);
  } else if (mesh) {
    expect_clean_end(s, o, 1, "quillon: mesh file *: short or malformed * list");
  } else {
    // A picture cut short is drawn as far as it goes.
    expect_clean_end(s, o, 0, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, Member, testing::ValuesIn(member_cases()), [](const auto& info) {
  std::string n = info.param.name + "_" + info.param.mode;
  for (char& ch : n)
    if (!isalnum(uint8_t(ch))) ch = '_';
  return n;
});

// ---- A damaged archive -------------------------------------------------------

// Offsets of the archive's header records (main header first) and where each
// record's member data begins.
struct Record {
  size_t at, name, data, compsize;
};
std::vector<Record> records(const std::string& a) {
  std::vector<Record> r;
  auto u16 = [&](size_t k) { return size_t(uint8_t(a[k])) | size_t(uint8_t(a[k + 1])) << 8; };
  auto u32 = [&](size_t k) { return u16(k) | u16(k + 2) << 16; };
  size_t at = 0;
  for (bool first = true; at + 4 <= a.size(); first = false) {
    size_t size = u16(at + 2);
    if (size == 0) break;
    size_t ext = at + 4 + size + 4;
    while (u16(ext) != 0) ext += 2 + u16(ext) + 4;
    size_t comp = first ? 0 : u32(at + 4 + 12);
    r.push_back({at, at + 4 + uint8_t(a[at + 4]), ext + 2, comp});
    at = ext + 2 + comp;
  }
  return r;
}

TEST(Faults, DamagedArchive) {
  NEED_DATA();
  std::string pak = slurp(std::string(QUILLON_DATA) + "/quillon.pak");
  std::vector<Record> recs = records(pak);
  ASSERT_GT(recs.size(), 3u);

  // A bad CRC in the third member's header: the two before it were written
  // and must go again.
  {
    Scene s;
    std::string bad = pak;
    bad[recs[3].name] ^= 0x20;
    spit(s.data + "/quillon.pak", bad);
    Outcome o = s.run({});
    expect_clean_end(s, o, 255, archive_failed);
    EXPECT_NE(o.out.find("\n\nHeader CRC error!\n"), std::string::npos) << o.out;
  }
  // The archive ends inside the second member's data (compressed), or inside
  // the first (stored): the member cut short goes with the rest.
  for (int k : {1, 2}) {
    Scene s;
    spit(s.data + "/quillon.pak", pak.substr(0, recs[k].data + recs[k].compsize / 2));
    Outcome o = s.run({});
    expect_clean_end(s, o, 255, archive_failed);
  }
  // An over-full code-length code in the second member: three codes of one
  // bit ("Bad Huffman code").
  {
    Scene s;
    arjtest::BitWriter w;
    w.put(1, 16);  // blocksize
    w.put(3, 5);   // three code lengths of the T code
    for (int i = 0; i < 3; ++i) w.put(1, 3);
    w.put(0, 2);  // no zero run
    w.put(0, 16);
    arjtest::Member first = arjtest::stored("a.pcx", "first member, stored");
    arjtest::Member second;
    second.name = "b.pcx";
    second.method = 1;
    second.data = w.bytes();
    second.origsize = 1000;
    support::write_file(s.data + "/quillon.pak", arjtest::archive({first, second}));
    Outcome o = s.run({});
    expect_clean_end(s, o, 255, archive_failed);
    EXPECT_NE(o.out.find("\n\nBad Huffman code\n"), std::string::npos) << o.out;
  }
}

// ---- The extraction directory ----------------------------------------------

// The trace's frame lines of a step have reached the file (they come in
// blocks of some fifty frames: once one is there, the show is well into the
// step).
std::function<bool()> traced(const std::string& trace, const std::string& step) {
  const std::string frame_of_step = "\"part\":\"" + step + "\",\"frame\"";
  return [trace, frame_of_step] { return slurp(trace).find(frame_of_step) != std::string::npos; };
}

using support::wait_until;

// The hashes of the two still pictures' first frames.
std::vector<std::string> stills(const Outcome& o) {
  std::vector<std::string> v;
  for (const std::string& l : o.trace)
    if (support::field(l, "part") == "still" && support::field(l, "frame") == "0") v.push_back(support::field(l, "hash"));
  return v;
}

// Without TEMP the members go into a private directory (mode 0700) made in
// TMPDIR, never into TMPDIR itself, where another user could have planted
// files under the members' names; the directory goes at the end and on
// every other way out.
TEST(Faults, TempUnsetOrEmpty) {
  NEED_DATA();
  const struct {
    const char *temp, *how;
    int code;
    std::string err;
  } cases[] = {
      {"<unset>", "plays", 0, ""},
      {"", "plays", 0, ""},
      {"<unset>", "SIGTERM", 128 + SIGTERM, "quillon: terminated, ending the show"},
      {"<unset>", "damaged", 255, archive_failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("TEMP ") + c.temp + ", " + c.how);
    Scene s;
    std::string tmpdir = s.work + "/tmpdir";
    fs::create_directory(tmpdir);
    // What another user planted: a picture under the first still's name, a
    // FIFO under a mesh's.
    spit(tmpdir + "/screen1.pcx", s.original("screen2.pcx"));
    ASSERT_EQ(mkfifo((tmpdir + "/zorbel.1").c_str(), 0644), 0);
    auto planted = snapshot(tmpdir);
    Launch l;
    l.temp = c.temp;
    l.tmpdir = tmpdir;
    std::string how = c.how;
    int mode = -1;
    if (how == "SIGTERM") {
      l.args = {"--keys", s.work + "/esc", "--fps", "1000"};
      l.signal = SIGTERM;
      auto intro = traced(s.trace_of(l), "Intro");
      l.signal_when = [intro, tmpdir, &mode] {
        for (const auto& e : fs::directory_iterator(tmpdir))
          if (e.path().filename().string().rfind("quillon-", 0) == 0) {
            struct stat st;
            if (stat(e.path().c_str(), &st) == 0) mode = int(st.st_mode & 07777);
          }
        return intro();
      };
    }
    if (how == "damaged") spit(s.data + "/quillon.pak", s.original("quillon.pak").substr(0, 60000));
    Outcome o = s.run(l);
    expect_clean_end(s, o, c.code, c.err);
    EXPECT_EQ(snapshot(tmpdir), planted) << "TMPDIR changed";
    if (how == "plays") {
      ASSERT_EQ(stills(o).size(), 2u);
      EXPECT_NE(stills(o)[0], stills(o)[1]) << "the planted picture was shown";
    }
    if (how == "SIGTERM") {
      EXPECT_EQ(mode, 0700);
    }
  }
}

// A relative TEMP counts from where the program was started, not from the
// data directory it changes to.
TEST(Faults, RelativeTemp) {
  NEED_DATA();
  Scene s;
  Launch l;
  l.temp = "temp";
  Outcome o = s.run(l);
  expect_clean_end(s, o, 0, "");
}

// Runs sharing TEMP: the second starts while the first plays, finds the
// members there and uses them. Whichever ends first leaves them to the
// other; the last one out deletes them, and TEMP ends as it was.
TEST(Faults, SharedTemp) {
  NEED_DATA();
  const struct {
    const char *first_fps, *second_fps, *ends_first;
  } cases[] = {
      {"1000", "1000", "first"},
      {"300", "1000", "second"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("the ") + c.ends_first + " run ends first");
    Scene s;
    spit(s.temp + "/notes.txt", "the user's own");
    s.freeze();
    Launch a, b;
    a.tag = "a";
    a.args = {"--keys", s.work + "/esc", "--fps", c.first_fps};
    b.tag = "b";
    b.args = {"--keys", s.work + "/esc", "--fps", c.second_fps};
    Running ra = s.start(a);
    wait_until(traced(s.trace_of(a), "Intro"));
    Running rb = s.start(b);
    Outcome oa = s.wait(ra), ob = s.wait(rb);
    expect_clean_end(s, oa, 0, "");
    expect_clean_end(s, ob, 0, "");
    EXPECT_GT(oa.trace.size(), 1000u);
    EXPECT_EQ(oa.trace, ob.trace) << "both runs show every frame";
  }
}

TEST(Faults, TempUnusable) {
  NEED_DATA();
  Scene s;
  spit(s.work + "/outside", "a file, not a directory");
  std::string unwritable = s.temp;
  if (geteuid() == 0) {
    // The superuser writes into any directory whatever its mode; this one
    // takes no new files from anybody.
    unwritable = "/proc/self";
  } else {
    fs::permissions(s.temp, fs::perms::owner_read | fs::perms::owner_exec);
  }
  const struct {
    std::string temp, why;
  } cases[] = {
      {s.work + "/nothing-here", "No such file or directory"},
      {s.work + "/outside", "Not a directory"},
      {unwritable, "*"},
      {s.work + "/" + std::string(300, 'x'), "File name too long"},
      {s.work + "/" + std::string(5000, 'y'), "File name too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.temp.substr(0, 80));
    s.freeze();
    Launch l;
    l.temp = c.temp;
    Outcome o = s.run(l);
    expect_clean_end(s, o, 1, "quillon: can't extract into the directory *: " + c.why);
    EXPECT_FALSE(fs::exists(s.work + "/nothing-here"));
  }
}

// Whatever lies in TEMP is neither read, written nor deleted: files, links,
// a FIFO and a directory under members' names, the lock file of an earlier
// version of the program listing the user's own files (without a final
// line feed, and one of 20 MB), a file the user saved after a killed run.
// The show plays its own members, and TEMP ends exactly as it was.
TEST(Faults, TempHoldsPlantedFiles) {
  NEED_DATA();
  const std::string big_lock = [] {
    std::string l;
    while (l.size() < 20000000) l += "a\n";
    return l;
  }();
  const struct {
    const char* what;
    const char* lock;  // what .quillon.lock lists; null: no lock file
  } cases[] = {
      {"names of members and the user's own files", "holiday.pcx\ntitle.pcx\nzorbel.1\ntex.pcx\nbump.pcx"},
      {"a lock file of 20 MB", nullptr},
      {"no lock file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    fs::create_directory(s.work + "/outside");
    spit(s.work + "/outside/other.pcx", s.original("tex1.pcx"));
    spit(s.temp + "/holiday.pcx", "mine");
    spit(s.temp + "/title.pcx", s.original("screen2.pcx"));
    spit(s.temp + "/screen1.pcx", s.original("screen2.pcx"));
    fs::create_symlink(s.work + "/outside/other.pcx", s.temp + "/tex.pcx");
    fs::create_symlink(s.work + "/outside/absent", s.temp + "/bump.pcx");
    ASSERT_EQ(mkfifo((s.temp + "/zorbel.1").c_str(), 0644), 0);
    fs::create_directory(s.temp + "/zorbel.2");
    if (!c.lock || *c.lock) spit(s.temp + "/.quillon.lock", c.lock ? c.lock : big_lock);
    s.freeze();
    Outcome o = s.run({});
    expect_clean_end(s, o, 0, "");
    EXPECT_EQ(slurp(s.work + "/outside/other.pcx"), s.original("tex1.pcx"));
    EXPECT_FALSE(fs::exists(s.work + "/outside/absent"));
    ASSERT_EQ(stills(o).size(), 2u);
    EXPECT_NE(stills(o)[0], stills(o)[1]) << "the planted picture was shown";
  }
}

// The show killed outright in the middle of a member's write (the n-th
// block of its extraction, through a preloaded shim): in what it left, no
// member's name holds a partial file, only the member's temporary name does;
// the next run removes the lot and plays.
TEST(Faults, KilledDuringExtraction) {
  NEED_DATA();
  for (int at : {1, 12, 30}) {
    SCOPED_TRACE("killed in write " + std::to_string(at));
    Scene s;
    s.freeze();
    Launch l;
    l.tag = "killed";
    l.env = {{"LD_PRELOAD", KILL_AT_WRITE},
             {"QUILLON_KILL_AT_WRITE", std::to_string(at)},
             {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0:verify_asan_link_order=0"}};
    Running r = s.start(l);
    int st = 0;
    waitpid(r.pid, &st, 0);
    ASSERT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL) << "not killed: too few writes?";
    std::vector<fs::path> dirs;
    for (const auto& e : fs::directory_iterator(s.temp)) dirs.push_back(e.path());
    ASSERT_EQ(dirs.size(), 1u);
    int partial = 0;
    for (const auto& e : fs::directory_iterator(dirs[0])) {
      std::string n = e.path().filename();
      if (n == "quillon.run") continue;
      if (n.size() > 5 && n.compare(n.size() - 5, 5, ".part") == 0) {
        partial++;
        continue;
      }
      EXPECT_EQ(slurp(e.path()), s.original(n)) << n << " holds a partial file";
    }
    EXPECT_EQ(partial, 1);
    Outcome next = s.run({});
    expect_clean_end(s, next, 0, "");
  }
}

// A run killed outright (SIGKILL) leaves its private directory; the next run
// of the same user removes it, and only it: a directory of that name that
// no run made stays, and so does the directory of a run still playing.
TEST(Faults, KilledRunsDirectoryGoesAtTheNextStart) {
  NEED_DATA();
  Scene s;
  fs::create_directory(s.temp + "/quillon-AbC123");
  spit(s.temp + "/quillon-AbC123/notes.txt", "not a run's");
  auto private_dirs = [&] {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(s.temp))
      if (e.path().filename() != "quillon-AbC123") v.push_back(e.path().filename());
    return v;
  };
  Launch killed;
  killed.tag = "killed";
  killed.args = {"--keys", s.work + "/esc", "--fps", "300"};
  Running rk = s.start(killed);
  wait_until(traced(s.trace_of(killed), "Intro"));
  ASSERT_EQ(kill(rk.pid, SIGKILL), 0);
  int st = 0;
  waitpid(rk.pid, &st, 0);
  ASSERT_EQ(private_dirs().size(), 1u) << "the killed run's directory";
  const std::string left = private_dirs()[0];

  Launch playing_run;
  playing_run.tag = "live";
  playing_run.args = {"--keys", s.work + "/esc", "--fps", "300"};
  Running live = s.start(playing_run);
  wait_until(traced(s.trace_of(playing_run), "Intro"));
  EXPECT_EQ(private_dirs().size(), 1u) << "the killed run's directory went, the live one's is there";
  EXPECT_NE(private_dirs()[0], left);

  Outcome next = s.run({});
  Outcome lo = s.wait(live);
  EXPECT_EQ(next.code, 0) << next.err;
  EXPECT_EQ(lo.code, 0) << lo.err;
  EXPECT_EQ(lo.trace, next.trace) << "the live run played to its end";
  EXPECT_TRUE(private_dirs().empty());
  EXPECT_EQ(slurp(s.temp + "/quillon-AbC123/notes.txt"), "not a run's");
}

TEST(Faults, DiskFullDuringExtraction) {
  NEED_DATA();
  Scene s;
  // Room for the first member (stored, 18 KB), not for the second; the
  // write past the limit raises SIGXFSZ, which must not end the show.
  Launch l;
  l.fsize = 100000;
  Outcome o = s.run(l);
  expect_clean_end(s, o, 255, archive_failed);
  EXPECT_NE(o.out.find("\n\nCan't write file. Disk full?\n"), std::string::npos) << o.out;
}

// A real full disk: TEMP on a 256 KB tmpfs in a mount namespace of the
// run's own (skipped where the system allows none). The namespace and its
// file system go with the run, so what the show left there is listed inside.
TEST(Faults, DiskFullOnASmallFileSystem) {
  NEED_DATA();
  Scene s;
  s.freeze();
  const char* script =
      "mount -t tmpfs -o size=256k tmpfs \"$1\" 2>/dev/null || exit 77; cd \"$2\" || exit 1; "
      "TEMP=\"$1\" \"$3\" --headless --data \"$4\" >stdout.txt 2>stderr.txt; echo \"code $?\"; ls -A \"$1\"";
  support::Result r = in_mount_namespace(script, {s.temp, s.work, QUILLON_BIN, s.data}, s.work);
  if (r.status != 0) GTEST_SKIP() << "no mount namespace with a tmpfs here";
  EXPECT_EQ(r.out, "code 255\n") << "the exit code, then what was left in TEMP";
  EXPECT_NE(slurp(s.work + "/stdout.txt").find("\n\nCan't write file. Disk full?\n"), std::string::npos)
      << slurp(s.work + "/stdout.txt");
  EXPECT_EQ(slurp(s.work + "/stderr.txt"), archive_failed + "\n");
  EXPECT_EQ(snapshot(s.temp), s.temp_before);
}

// The data set on a read-only file system plays in full, music and all: the
// show opens its data files for reading only.
TEST(Faults, ReadOnlyData) {
  NEED_DATA();
  Scene s;
  s.freeze();
  const char* script =
      "{ mount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\"; } 2>/dev/null || exit 77; cd \"$2\" || exit 1; "
      "TEMP=\"$3\" \"$4\" --headless --data \"$1\" --keys esc >stdout.txt 2>stderr.txt; echo \"code $?\"";
  support::Result r = in_mount_namespace(script, {s.data, s.work, s.temp, QUILLON_BIN}, s.work);
  if (r.status == 77) GTEST_SKIP() << "no mount namespace with a read-only bind mount here";
  EXPECT_EQ(r.out, "code 0\n");
  EXPECT_EQ(slurp(s.work + "/stderr.txt"), "");
  EXPECT_EQ(snapshot(s.temp), s.temp_before);
}

// ---- Interruptions -------------------------------------------------------------

TEST(Faults, Signals) {
  NEED_DATA();
  for (int sig : {SIGINT, SIGTERM, SIGQUIT}) {
    const std::string line = sig == SIGINT ? "quillon: interrupted, ending the show" : "quillon: terminated, ending the show";
    SCOPED_TRACE(strsignal(sig));
    {
      // As soon as the first member is written (the signal takes effect when
      // the extraction is done).
      Scene s;
      std::string temp = s.temp;
      Launch l;
      l.signal = sig;
      l.signal_when = [temp] { return !fs::is_empty(temp); };
      Outcome o = s.run(l);
      expect_clean_end(s, o, 128 + sig, line);
    }
    const struct {
      const char* keys;
      const char* step;
    } moments[] = {
        {"1000000 press enter\n", "setup"},  // on the setup screen, which waits for Enter
        {"0 press enter\n", "Intro"},        // during the Intro
    };
    for (const auto& m : moments) {
      SCOPED_TRACE(m.step);
      Scene s;
      spit(s.work + "/keys", m.keys);
      Launch l;
      l.args = {"--keys", s.work + "/keys", "--fps", "100"};
      l.signal = sig;
      l.signal_when = traced(s.work + "/trace", m.step);
      Outcome o = s.run(l);
      expect_clean_end(s, o, 128 + sig, line);
      EXPECT_TRUE(o.trace.empty()) << "a run cut short leaves its trace";
    }
  }
}

// A headless run never waits for a key that cannot come: a script that
// never accepts the setup screen is used up, and then Enter is held as in a
// run without a script. (The run starts at the last part, so the test is
// quick; the setup screen runs unseen all the same.)
TEST(Faults, ScriptThatNeverAcceptsTheSetupEnds) {
  NEED_DATA();
  const struct {
    const char *what, *script;
  } cases[] = {
      {"empty", ""},
      {"comments only", "# no keys\n\n"},
      {"a key that changes a setting", "0 press up\n3 release up\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    spit(s.work + "/keys", c.script);
    Launch l;
    l.args = {"--keys", s.work + "/keys", "--part", "EndPart"};
    Outcome o = s.run(l);
    expect_clean_end(s, o, 0, "");
  }
  Scene s;
  Launch l;
  l.args = {"--keys", "/dev/null", "--part", "EndPart"};
  expect_clean_end(s, s.run(l), 0, "");
}

// A hang-up the parent set to be ignored (nohup) does not end the show: it
// plays to its end with every frame.
TEST(Faults, HangUpIgnored) {
  NEED_DATA();
  Scene s;
  Launch plain;
  Outcome whole = s.run(plain);
  ASSERT_EQ(whole.code, 0);
  Launch l;
  l.args = {"--keys", s.work + "/esc", "--fps", "1000"};
  l.hangup_ignored = true;
  l.signal = SIGHUP;
  l.signal_when = traced(s.trace_of(l), "Intro");
  Outcome o = s.run(l);
  expect_clean_end(s, o, 0, "");
  EXPECT_EQ(o.trace.size(), whole.trace.size());
}

// Standard output a pipe whose reader is gone: the console lines are lost,
// the show is not.
TEST(Faults, ConsoleNobodyReads) {
  NEED_DATA();
  Scene s;
  Launch l;
  l.stdout_unread = true;
  Outcome o = s.run(l);
  expect_clean_end(s, o, 0, "");
}

// Memory running out anywhere, from the first static object to the contact
// sheet drawn at the end: the address space is limited in small steps from
// where the program can just be loaded up to where the show has run to its
// end, then halved down to where the sheet gets drawn too. Every run ends
// with exit code 1 and one line, or plays in full; nothing is left behind.
TEST(Faults, OutOfMemory) {
  NEED_DATA();
  if (sanitized) GTEST_SKIP() << "the sanitizers reserve address space of their own";
  Scene s;
  fs::create_directory(s.work + "/outputs");
  const std::string sheet = s.work + "/outputs/sheet.png";
  const std::string show_ended = "{\"ev\":\"exit\",\"code\":0}";
  // The run's verdict: 0 played in full, 1 ended by the show, 2 ended after
  // it (the sheet), -1 not loaded. A run that ended during the show was cut
  // short: it leaves no output at all (no sheet, no trace of part of it).
  auto run = [&](rlim_t kb) {
    SCOPED_TRACE("address space " + std::to_string(kb) + " KB");
    Launch l;
    l.args = {"--keys", s.work + "/esc", "--sheet", sheet};
    l.memory = kb * 1024;
    Outcome o = s.run(l);
    if (o.code == 127) return -1;  // the loader could not map a library
    bool played = o.code == 0, after = !o.trace.empty() && o.trace.back() == show_ended;
    expect_clean_end(s, o, played ? 0 : 1, played ? "" : "quillon: out of memory", after ? 0 : -1);
    EXPECT_EQ(fs::exists(sheet), played);
    if (!played && !after) {
      EXPECT_TRUE(o.trace.empty()) << "the trace of a run cut short is left";
    }
    fs::remove(sheet);
    return played ? 0 : after ? 2 : 1;
  };
  rlim_t kb = 4096;
  while (kb < 1 << 20 && run(kb) == -1) kb += 1024;
  int verdict = -1;
  for (kb -= 1024; kb < 1 << 20 && verdict != 0 && verdict != 2; kb += 128) verdict = run(kb);
  for (rlim_t lo = kb, hi = kb + 65536; verdict == 2 && hi - lo > 128;) {
    rlim_t mid = (lo + hi) / 2;
    if (run(mid) == 0)
      hi = mid;
    else
      lo = mid;
    if (hi - lo <= 128) verdict = run(hi);
  }
  EXPECT_EQ(verdict, 0) << "the show never played through";
}

}  // namespace
