/*
 * Keeps the viewer's settings in one copy in memory and carries them between a text file of key =
 * value lines, the command-line options and the host's audio and window. Loading settles the
 * file's path, reads the text into a fresh set of values and fills in what the command line left
 * open. Later changes update that copy and rewrite the whole file. Loading has to come first:
 * until it has set the path, a change is kept in memory but not written.
 */
#include "platform/run/settings.h"

#include "platform/host/audio.h"
#include "platform/host/files.h"
#include "platform/host/userfiles.h"
#include "platform/host/window.h"
#include "platform/run/options.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

static viewer_settings now;
static std::string path;

// The order matters: setup[0] holds the index here plus one, so SB16 is stored as 2.
static const char* const device_names[4] = {"GRAVIS ULTRASOUND", "SB16", "NOSOUND", "SBPRO"};
// The setup rows' ranges, as the setup screen has them.
static const int setup_lo[4] = {1, 2, 5, 1}, setup_hi[4] = {4, 6, 13, 7};
static const char* const setup_keys[4] = {"device", "port", "irq", "dma"};

// Accepts digits only, so a sign or an inner space is refused. The limit of four characters lets
// 1000 through and keeps atoi far from overflow. On failure *out is left alone.
static bool whole(const std::string& v, int lo, int hi, int* out) {
  if (v.empty() || v.size() > 4) return false;
  for (char c : v)
    if (c < '0' || c > '9') return false;
  int n = std::atoi(v.c_str());
  if (n < lo || n > hi) return false;
  *out = n;
  return true;
}

static bool yes_no(const std::string& v, bool* out) {
  if (v != "yes" && v != "no") return false;
  *out = v == "yes";
  return true;
}

static std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// One setting; false when the key is unknown or the value is not valid.
static bool take(const std::string& key, const std::string& v, viewer_settings& s) {
  if (key == "scale") {
    s.fit = v == "fit";
    return s.fit || whole(v, 1, 16, &s.scale);
  }
  if (key == "fullscreen") return yes_no(v, &s.fullscreen);
  if (key == "fps") return whole(v, 0, 1000, &s.fps);
  if (key == "volume") return whole(v, 0, 100, &s.volume);
  if (key == "mute") return yes_no(v, &s.mute);
  if (key == "device") {
    for (int d = 0; d < 4; ++d) {
      if (v != device_names[d]) continue;
      s.setup[0] = d + 1;
      return true;
    }
    return false;
  }
  // The port is written as its number, 220 to 260: the row's step times
  // ten plus 200.
  int port;
  // For example 240 is stored as 4, and settings_format turns it back with 4 * 10 + 200; 225 is
  // refused.
  if (key == "port") {
    if (!whole(v, 220, 260, &port) || port % 10 != 0) return false;
    s.setup[1] = port / 10 - 20;
    return true;
  }
  for (int row = 2; row < 4; ++row)
    if (key == setup_keys[row]) return whole(v, setup_lo[row], setup_hi[row], &s.setup[row]);
  return false;
}

// Fills a local copy and assigns it at the end, so one bad line leaves out untouched. When a key
// is repeated, the later line wins.
bool settings_parse(const std::string& text, viewer_settings& out, std::string& err) {
  viewer_settings s;
  std::istringstream in(text);
  std::string line;
  for (int lineno = 1; std::getline(in, line); ++lineno) {
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    if (trimmed(line).empty()) continue;
    size_t eq = line.find('=');
    std::string key = eq == std::string::npos ? "" : trimmed(line.substr(0, eq));
    // Without an = the key is empty, and the test stops before eq + 1 is used.
    if (key.empty() || !take(key, trimmed(line.substr(eq + 1)), s)) {
      err = "line " + std::to_string(lineno) + ": " +
            (key.empty() ? "expected key = value" : "bad value or unknown key '" + key + "'");
      return false;
    }
  }
  out = s;
  return true;
}

// Values that count as not set are left out, because take would refuse them on the next load.
std::string settings_format(const viewer_settings& s) {
  std::string t =
      "# Quillon's settings, written when one changes in the window.\n"
      "# The command line wins over them; quillon --no-config ignores this file.\n";
  if (s.fit) t += "scale = fit\n";
  else if (s.scale > 0) t += "scale = " + std::to_string(s.scale) + "\n";
  t += std::string("fullscreen = ") + (s.fullscreen ? "yes" : "no") + "\n";
  if (s.fps >= 0) t += "fps = " + std::to_string(s.fps) + "\n";
  t += "volume = " + std::to_string(s.volume) + "\n";
  t += std::string("mute = ") + (s.mute ? "yes" : "no") + "\n";
  if (s.setup[0] >= 1) t += std::string("device = ") + device_names[s.setup[0] - 1] + "\n";
  if (s.setup[1] >= 0) t += "port = " + std::to_string(s.setup[1] * 10 + 200) + "\n";
  for (int row = 2; row < 4; ++row)
    if (s.setup[row] >= 0) t += std::string(setup_keys[row]) + " = " + std::to_string(s.setup[row]) + "\n";
  return t;
}

const viewer_settings& settings_now() { return now; }

const std::string& settings_path() { return path; }

static void save() {
  if (path.empty()) return;
  if (const char* why = host_replace_file(path, settings_format(now)))
    std::fprintf(stderr, "quillon: can't write the settings file %s: %s\n", path.c_str(), why);
}

void settings_load(bool window) {
  path = !opt.config.empty() ? opt.config : window && !opt.no_config ? host_settings_path() : "";
  if (path.empty()) return;
  std::vector<char> bytes;
  host_read r = host_read_file(path.c_str(), bytes);
  // A missing file is no error, and path stays set for the first save.
  if (r == host_read::cannot_open && !host_exists(path.c_str())) return;  // none yet
  std::string err = "can't read it";
  viewer_settings s;
  if (r != host_read::ok || !settings_parse(std::string(bytes.begin(), bytes.end()), s, err)) {
    std::fprintf(stderr, "quillon: ignoring the settings file %s: %s\n", path.c_str(), err.c_str());
    return;
  }
  // Stored before the options are merged: with --fps 60 over a file's 30, the run uses 60 and a
  // later save still writes 30.
  now = s;
  if (!opt.scale && !opt.scale_fit) {
    opt.scale = now.scale;
    opt.scale_fit = now.fit;
  }
  opt.fullscreen = opt.fullscreen || now.fullscreen;
  if (!opt.fps_set && now.fps >= 0) {
    opt.fps = now.fps;
    // Needed for fps = 0 to mean no limit; otherwise run_fps would use the window's default.
    opt.fps_set = true;
  }
  host_audio_set_volume(now.volume);
  host_audio_mute(now.mute);
}

void settings_setup_chosen(const int choice[4]) {
  for (int row = 0; row < 4; ++row) now.setup[row] = choice[row];
  save();
}

// Reads the new value back from the host, so the host must have changed first. Only the named
// setting is copied, which keeps a --fullscreen run from being saved by a volume change.
void settings_viewer_changed(viewer_setting what) {
  switch (what) {
    case viewer_setting::volume: now.volume = host_audio_volume(); break;
    case viewer_setting::mute: now.mute = host_audio_muted(); break;
    case viewer_setting::fit: now.fit = host_window_fit(); break;
    case viewer_setting::fullscreen: now.fullscreen = host_window_fullscreen(); break;
  }
  save();
}
