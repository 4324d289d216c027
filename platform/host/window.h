// The host's screen: an SDL window that shows the adapter's 640 x 480 frame
// in the DAC's colours, scaled by a whole number or, in fit mode, to the
// largest 4:3 size the window or screen allows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Starts the host's video. False (after one line on standard error) when
// there is no display: the run goes headless.
bool host_video_start();
// Ends the host's video; closes the window first. Safe when not started.
void host_video_stop();
bool host_video_started();

struct host_window_config {
  int scale = 0;  // whole-multiple scale; 0: the largest of 2 and 1 that fits the desktop
  bool fit = false;         // scale to the largest 4:3 size instead of whole multiples
  bool fullscreen = false;
  bool vsync = false;       // present on the display's refresh when it tells its rate
};
// Opens the window. A scale too large for the desktop is reduced to the
// largest that fits (one line on standard error says so). False (after one
// line on standard error) when the window cannot be made.
bool host_window_open(const host_window_config& cfg);
void host_window_close();
bool host_window_is_open();
// Shows 640 x 480 palette indices through the DAC's 6-bit colours.
void host_window_show(const uint8_t* pixels, const uint8_t* dac);
// Presents the frame on screen again (after an expose or a resize, or to
// hold it for another refresh when presentation waits for the display).
void host_window_redraw();
void host_window_toggle_fullscreen();
// Switches between whole-multiple and fit scaling; a window (not
// fullscreen) takes the size of the new mode.
void host_window_toggle_fit();
// The display's refresh rate when presentation waits for it (vsync on and
// the rate known), else 0.
int host_window_vsync_hz();
// The window's modes as the viewer left them.
bool host_window_fullscreen();
bool host_window_fit();
int host_window_scale();
void host_window_set_title(const std::string& title);
// The picture as the window shows it (its size on screen, RGB rows of
// 3 * w bytes, without the caption); false before the first frame.
bool host_window_shown_rgb(std::vector<uint8_t>& rgb, int* w, int* h);
