// The settings file: its lines read and written back, damaged files, the
// atomic replacement, and runs that must not touch it (headless) or that
// are told to use one (--config), whose frames stay the golden show's.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "platform/host/userfiles.h"
#include "platform/run/settings.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/show.h"

using namespace support;

namespace {

// Parses settings text and formats it back, replaces files in temporary directories, looks up the
// user's paths from the environment, and at the end runs the program itself in child processes.
// The early tests call settings_parse, settings_format and the host functions directly and check
// the fields, messages and files that result. The last test judges the program by its exit code,
// its stderr and the frame hashes in its trace, which it compares with the golden list by
// presentation number. HOME and XDG_CONFIG_HOME belong to the whole test process, so the test that
// changes them puts them back.
TEST(Settings, ReadAndWrittenBack) {
  viewer_settings s;
  std::string err;
  // The text mixes a comment line, a blank line, spaces before the key and after the value, no
  // spaces around the equals sign, and a comment after a value. None of these may end up in a key
  // or a value.
  ASSERT_TRUE(settings_parse("# mine\n\nscale = 3\n  fullscreen=yes  \nfps = 60 # smooth\nvolume = 40\nmute = yes\n"
                             "device = SBPRO\nport = 260\nirq = 13\ndma = 7\n",
                             s, err))
      << err;
  EXPECT_EQ(s.scale, 3);
  EXPECT_FALSE(s.fit);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_EQ(s.fps, 60);
  EXPECT_EQ(s.volume, 40);
  EXPECT_TRUE(s.mute);
  // The four numbers are device, port, irq and dma in that order. Device and port are stored as
  // codes, SBPRO as 4 and 260 as 6, while irq 13 and dma 7 stay as written.
  EXPECT_EQ((std::vector<int>(s.setup, s.setup + 4)), (std::vector<int>{4, 6, 13, 7}));
  viewer_settings again;
  ASSERT_TRUE(settings_parse(settings_format(s), again, err)) << err;
  // Comparing the two texts covers whatever settings_format writes, so the fields need no second
  // list here.
  EXPECT_EQ(settings_format(again), settings_format(s));
  ASSERT_TRUE(settings_parse("scale = fit\n", s, err));
  EXPECT_TRUE(s.fit);
  EXPECT_NE(settings_format(s).find("scale = fit\n"), std::string::npos);
  // Nothing given: the defaults, and nothing remembered for the setup screen.
  ASSERT_TRUE(settings_parse("", s, err));
  // The first parse left volume 40 and device 4 in s. Finding 100 and -1 now shows that a
  // successful parse does not keep earlier values for keys the text leaves out.
  EXPECT_EQ(s.volume, 100);
  EXPECT_EQ(s.setup[0], -1);
}

TEST(Settings, DamagedLinesAreRefusedWhole) {
  // Several values lie one step outside their range, such as scale 0 and 17, fps 1001 and volume
  // 101. Others have the wrong form: mute takes yes but not 1, and a line needs both a key and an
  // equals sign.
  const char* damaged[] = {"scale = 0",   "scale = 17",      "scale = 2x", "fullscreen = maybe", "fps = 1001",
                           "volume = 101", "volume = -10",   "mute = 1",   "device = SB32",      "port = 225",
                           "port = 270",   "irq = 4",        "dma = 8",    "colour = blue",      "just words",
                           "= 5",          "volume = 99999"};
  for (const char* line : damaged) {
    viewer_settings s;
    // 70 is neither the default of 100 nor a value in the text, so a reset would show up as
    // clearly as an overwrite.
    s.volume = 70;
    std::string err;
    EXPECT_FALSE(settings_parse(std::string("scale = 2\n") + line + "\n", s, err)) << line;
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // err begins with the prefix.
    EXPECT_EQ(err.rfind("line 2: ", 0), 0u) << line << ": " << err;
    EXPECT_EQ(s.volume, 70) << line << ": a damaged file changes nothing";
  }
}

TEST(Settings, ReplacedWholeByARename) {
  TempDir d("settings");
  // Neither made nor here exists yet, so the first replacement has to create both directories.
  std::string path = d.path + "/made/here/quillon.conf";
  // A null result means success; otherwise the function returns the reason.
  ASSERT_EQ(host_replace_file(path, "volume = 10\n"), nullptr);
  struct stat before, after;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  ASSERT_EQ(host_replace_file(path, "volume = 20\n"), nullptr);
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(read_file(path), "volume = 20\n");
  // A new file renamed over the old one, never the old one rewritten.
  EXPECT_NE(before.st_ino, after.st_ino);
  // Listing the directory also shows that no temporary file is left beside the finished one.
  EXPECT_EQ(list_dir(d.path + "/made/here"), std::vector<std::string>{"quillon.conf"});
  // A place that cannot take the file: why, and nothing left behind.
  write_file(d.path + "/plain", "x");
  // plain is a regular file, so nothing can be created beneath it.
  EXPECT_NE(host_replace_file(d.path + "/plain/quillon.conf", "volume = 30\n"), nullptr);
  EXPECT_EQ(read_file(d.path + "/plain"), "x");
}

TEST(Settings, PicturesDirectoryFromUserDirs) {
  TempDir d("userdirs");
  std::string home = d.path + "/home";
  const char* old_home = getenv("HOME");
  const char* old_config = getenv("XDG_CONFIG_HOME");
  // The values are copied because setenv may invalidate what getenv returned. The old pointers are
  // later tested only for null, which tells an unset variable from an empty one.
  std::string saved_home = old_home ? old_home : "", saved_config = old_config ? old_config : "";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (d.path + "/config").c_str(), 1);
  // $HOME in a value is expanded, an absolute path is taken as it is, and a commented line does
  // not count. A value that names just the home directory gives the default Pictures, as if there
  // were no entry.
  struct {
    const char* file;  // user-dirs.dirs, or null: none
    std::string want;
  } cases[] = {
      {nullptr, home + "/Pictures"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Bilder"},
      {"XDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
      {"# XDG_PICTURES_DIR=\"$HOME/no\"\n", home + "/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", home + "/Pictures"},
  };
  std::filesystem::create_directories(d.path + "/config");
  for (auto& c : cases) {
    // The file of the case before must go first, or a case without a file would read it. In the
    // first round there is nothing to remove, and the result is ignored.
    std::remove((d.path + "/config/user-dirs.dirs").c_str());
    if (c.file) write_file(d.path + "/config/user-dirs.dirs", c.file);
    EXPECT_EQ(host_pictures_dir(), c.want) << (c.file ? c.file : "no file");
  }
  EXPECT_EQ(host_settings_path(), d.path + "/config/quillon/quillon.conf");
  // Only an absolute XDG_CONFIG_HOME counts.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(host_settings_path(), home + "/.config/quillon/quillon.conf");
  if (old_home) setenv("HOME", saved_home.c_str(), 1);
  else unsetenv("HOME");
  if (old_config) setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

std::map<long, std::string> golden_hashes() {
  std::map<long, std::string> g;
  for (const std::string& l : read_lines(std::string(QUILLON_SOURCE) + "/tests/golden/show.golden")) {
    std::istringstream in(l);
    std::string n, step, frame, hash;
    // A line counts only if it has four fields and the first starts with a digit: "12 Intro 3
    // abcd" stores abcd under 12. Other lines are passed over.
    if (in >> n >> step >> frame >> hash && !n.empty() && std::isdigit(static_cast<unsigned char>(n[0])))
      g[std::stol(n)] = hash;
  }
  return g;
}

// A headless run never reads the user's settings file, damaged or not, and
// writes nothing into the home; told to use one (--config), it takes the
// remembered setup choice (NOSOUND) and the frames are the golden show's.
TEST(Settings, HeadlessRunsUseOnlyTheFileTheyAreGiven) {
  TempDir d("headless");
  std::string home = d.path + "/home", temp = d.path + "/temp";
  std::filesystem::create_directories(home + "/.config/quillon");
  std::filesystem::create_directories(temp);
  write_file(home + "/.config/quillon/quillon.conf", "volume = loud\n");
  auto home_before = snapshot(home);
  // An empty XDG_CONFIG_HOME replaces any value inherited from the tester's environment, which
  // could lead away from the damaged file under HOME.
  std::string env = "HOME=" + quote(home) + " XDG_CONFIG_HOME= ";
  EXPECT_EQ(shell("cd " + quote(d.path) + " && " + env + "TEMP=" + quote(temp) + " " + quote(QUILLON_BIN) + " --data " +
                  quote(QUILLON_DATA) + " --headless --part EndPart >out.txt 2>err.txt"),
            0);
  // Reading "volume = loud" would have drawn a message, so an empty stderr shows that the file was
  // left unread.
  EXPECT_EQ(read_file(d.path + "/err.txt"), "");
  EXPECT_EQ(snapshot(home), home_before);

  write_file(d.path + "/given.conf", "device = NOSOUND\nvolume = 30\nscale = 1\n");
  auto given_before = read_file(d.path + "/given.conf");
  ASSERT_EQ(run_show(d.path, temp, "--data " + quote(QUILLON_DATA) + " --headless --config given.conf --trace t.jsonl"), 0)
      << read_file(d.path + "/stderr.txt");
  std::map<long, std::string> golden = golden_hashes();
  long frames = 0, differ = 0;
  std::string snd;
  for (const std::string& l : read_lines(d.path + "/t.jsonl")) {
    if (field(l, "ev") == "music") snd = field(l, "snd");
    if (field(l, "hash").empty()) continue;
    ++frames;
    // A number absent from the golden list gets an empty entry here, so an extra frame counts as a
    // difference.
    differ += golden[std::stol(field(l, "n"))] != field(l, "hash");
  }
  // With no music event snd stays empty and this fails as well.
  EXPECT_EQ(snd.substr(0, 2), "00") << "the remembered NOSOUND";
  // Without this count, a trace that broke off early would pass with no differences.
  EXPECT_EQ(frames, long(golden.size()));
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(read_file(d.path + "/given.conf"), given_before);
  EXPECT_EQ(snapshot(home), home_before);

  // A damaged file given: one line, and the show goes on.
  write_file(d.path + "/bad.conf", "scale = 2\nfps = fast\n");
  EXPECT_EQ(run_show(d.path, temp, "--data " + quote(QUILLON_DATA) + " --headless --part EndPart --config bad.conf"), 0);
  // The whole of stderr is compared, so a second message would fail. The name given was relative,
  // yet the message shows the full path.
  EXPECT_EQ(read_file(d.path + "/stderr.txt"),
            "quillon: ignoring the settings file " + d.path + "/bad.conf: line 2: bad value or unknown key 'fps'\n");
  EXPECT_EQ(read_file(d.path + "/bad.conf"), "scale = 2\nfps = fast\n");
}

}  // namespace
