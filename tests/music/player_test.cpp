// The player interface: load results, error reports, devices.
#include <gtest/gtest.h>

#include <filesystem>
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "music/player.h"
#include "platform/run/options.h"
#include "platform/run/run.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/show.h"

namespace {

const std::string module_path = std::string(QUILLON_DATA) + "/fiction.dmf";

std::string write(const std::string& dir, const char* name, const std::string& bytes) {
  std::string p = dir + "/" + name;
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

TEST(Player, LoadResults) {
  support::TempDir dir("load");
  const std::string& d = dir.path;
  std::string good = support::read_file(module_path);
  ASSERT_FALSE(good.empty());
  std::string header_only = good.substr(0, 66);
  std::string bad_version = good;
  bad_version[4] = 0;  // a version no reader takes
  std::string lower = good;
  lower.replace(0, 4, "ddmf");
  mkdir((d + "/a-directory").c_str(), 0755);
  struct {
    std::string path;
    int code;
  } cases[] = {
      {module_path, 0},
      {d + "/missing.dmf", 5},
      {d + "/a-directory", 5},
      {write(d, "empty.dmf", ""), 1},
      {write(d, "short.dmf", "DDM"), 1},
      {write(d, "text.dmf", "this is not a module at all, just text"), 1},
      {write(d, "lower.dmf", lower), 1},
      {write(d, "version0.dmf", bad_version), 2},
      {write(d, "garbage.dmf", "DDMF" + std::string(200, '\xff')), 2},
      {write(d, "header.dmf", header_only), 2},  // no tracks: nothing to play
  };
  testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    EXPECT_EQ(player_load_dmf(c.path.c_str()), c.code) << c.path;
    player_kill_dmf();
  }
  // The code is the whole report: nothing else reaches standard error.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The kit opens for reading and writing: a read-only module does not
  // open (root may write anyway).
  if (geteuid() != 0) {
    std::string ro = write(d, "readonly.dmf", good);
    chmod(ro.c_str(), 0444);
    EXPECT_EQ(player_load_dmf(ro.c_str()), 5);
  }
  // The file is closed again before the call returns.
  long before = 0, after = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) (void)e, ++before;
  ASSERT_EQ(player_load_dmf(module_path.c_str()), 0);
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) (void)e, ++after;
  EXPECT_EQ(after, before);
  player_deinit();
}

// Runs the report in a child with standard output sent to a file; checks
// the exit code and the bytes written.
void expect_report(void (*report)(int), int code, const std::string& text) {
  support::TempDir dir("report");
  std::string out = dir / "out.txt";
  EXPECT_EXIT(
      {
        std::freopen(out.c_str(), "w", stdout);
        report(code);
        std::exit(99);
      },
      ::testing::ExitedWithCode(1), "")
      << text;
  EXPECT_EQ(support::read_file(out), text);
}

TEST(Player, ErrorReportsEndTheProgram) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes where the parent looks
  expect_report(handle_load_dmf_error, 5, "\nERROR loading DMF: could not open file\n");
  expect_report(handle_load_dmf_error, 1, "\nERROR loading DMF: not a DDMF file\n");
  expect_report(handle_load_dmf_error, 7, "\nERROR loading DMF: sample stored in libary\n");
  expect_report(handle_load_dmf_error, 8, "\nERROR loading DMF: huh ?\xAD\x21\xA8\n");
  expect_report(handle_player_error, 4, "\nDMF Player ERROR: sounddevice error\n");
  expect_report(handle_player_error, 0x84, "\nDMF Player ERROR: Hmem destroyed\n");
  expect_report(handle_player_error, 0xC0, "\nDMF Player ERROR: A20 enable failed -> install HIMEM.SYS\n");
  expect_report(handle_player_error, 0x87, "\nDMF Player ERROR: unknown...\n");
  // Code 0 reports nothing and returns.
  handle_player_error(0);
  handle_load_dmf_error(0);
}

TEST(Player, FailedStartIsOneLineAndTheShowGoesOn) {
  struct {
    int code;
    bool load;
    const char* line;
  } cases[] = {
      {0, true, ""},
      {0, false, ""},
      {5, true, "quillon: ERROR loading DMF: could not open file; the show goes on without music\n"},
      {2, true, "quillon: ERROR loading DMF: not a supported DDMF file; the show goes on without music\n"},
      {4, false, "quillon: DMF Player ERROR: sounddevice error; the show goes on without music\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    music_start_failed(c.code, c.load);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
}

sndrec record_for(int device) {
  sndrec r{};
  r.bytes[0] = uint8_t(device);
  r.bytes[2] = 0x20, r.bytes[3] = 0x02, r.bytes[4] = 5, r.bytes[5] = 1, r.bytes[6] = 16;
  r.bytes[7] = 2, r.bytes[8] = 2, r.bytes[9] = 18, r.bytes[10] = 12;
  return r;
}

// In a child with a window backend (SDL's dummy video) and SDL's disk
// audio driver, which writes what it plays to a file. Exits 0 when all
// checks hold; otherwise with the number of the failed check.
[[noreturn]] void device_checks(const std::string& dir) {
  std::string raw = dir + "/played.raw";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  sndrec gus = record_for(1), nosound = record_for(0);

  // Headless: no device for any choice.
  if (player_init(&gus) != 0 || player_device_open() || SDL_WasInit(SDL_INIT_AUDIO)) std::exit(10);
  player_deinit();

  opt.headless = false;
  run_start();
  if (run_headless()) std::exit(11);
  // NOSOUND: nothing is opened, and the show stays silent.
  if (player_init(&nosound) != 0 || player_device_open() || SDL_WasInit(SDL_INIT_AUDIO)) std::exit(12);
  if (player_load_dmf(module_path.c_str()) != 0) std::exit(13);
  player_start_music();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  player_deinit();
  if (std::filesystem::exists(raw)) std::exit(14);

  // A sound card: the music plays through the system's output.
  for (int dev : {1, 3, 4}) {
    sndrec r = record_for(dev);
    if (player_init(&r) != 0 || !player_device_open()) std::exit(20 + dev);
    player_deinit();
  }
  if (player_init(&gus) != 0) std::exit(30);
  if (player_load_dmf(module_path.c_str()) != 0) std::exit(31);
  player_mastervolume(200);
  player_start_music();
  // Until the device has written a quarter of a second, loud in places.
  auto heard = [&raw] {
    std::string played = support::read_file(raw);
    long loud = 0;
    for (size_t i = 0; i + 1 < played.size(); i += 2) {
      int16_t v = int16_t(uint8_t(played[i]) | uint8_t(played[i + 1]) << 8);
      loud += v > 1000 || v < -1000;
    }
    return played.size() >= 48000 * 4 / 4 && loud >= 1000;
  };
  const bool played = support::wait_until(heard, std::chrono::seconds(20));
  player_stop_music();
  player_kill_dmf();
  player_deinit();
  if (!played) std::exit(32);

  // No audio output on this machine: "sounddevice error".
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  if (player_init(&gus) != 4 || player_device_open()) std::exit(40);
  player_deinit();
  std::exit(0);
}

TEST(Player, DevicesAndSilence) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  support::TempDir d("device");
  EXPECT_EXIT(device_checks(d.path), ::testing::ExitedWithCode(0), "");
}

}  // namespace
