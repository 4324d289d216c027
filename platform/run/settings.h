// The viewer's settings kept between runs of a window: a plain text file
// of "key = value" lines (the scale, fullscreen, the pace, the volume, mute
// and the setup screen's four choices). The command line wins over it; it
// is written, whole and atomically, when the viewer changes one of them in
// the window. A damaged file is reported in one line and ignored, and left
// as it is until the viewer changes something. Headless runs, recordings,
// benchmarks and tests never touch it unless --config names a file.
#pragma once
#include <string>

struct viewer_settings {
  int scale = 0;  // a whole multiple, 0: not set
  bool fit = false;
  bool fullscreen = false;
  int fps = -1;  // -1: not set
  int volume = 100;
  bool mute = false;
  // The setup screen's rows as it counts them (device 1 to 4, port 2 to 6
  // for 220 to 260, IRQ 5 to 13, DMA 1 to 7); -1: not remembered.
  int setup[4] = {-1, -1, -1, -1};
};

// The file's text into s (pure). False with the line and the reason in err
// on a line that is not "key = value" of a known key with a valid value.
bool settings_parse(const std::string& text, viewer_settings& s, std::string& err);
std::string settings_format(const viewer_settings& s);

// At start: the file in use is --config's, or in a window the user's
// (unless --no-config); its settings are taken where the command line
// gives none (the volume and mute go to the audio output).
void settings_load(bool window);
// The settings as read (the defaults without a file).
const viewer_settings& settings_now();
// The viewer left the setup screen with other choices than it started on
// (its row numbers): the file keeps them.
void settings_setup_chosen(const int choice[4]);
// The viewer changed one of these in the window: the file is written with
// the window's (or the audio output's) new state of it, the others as the
// file had them (what the command line gave is not written).
enum class viewer_setting { volume, mute, fit, fullscreen };
void settings_viewer_changed(viewer_setting what);
// The file in use ("" when none).
const std::string& settings_path();
