// The host's screen: an SDL window that shows the adapter's 640 x 480 frame
// in the DAC's colours, scaled by a whole number.
#pragma once
#include <cstdint>

// Starts the host's video. False (after one line on standard error) when
// there is no display: the run goes headless.
bool host_video_start();
// Ends the host's video; closes the window first. Safe when not started.
void host_video_stop();
bool host_video_started();
// Opens the window, scale 0 meaning the largest of 2 and 1 that fits the
// desktop. False (after one line on standard error) when it cannot be made.
bool host_window_open(int scale, bool fullscreen);
void host_window_close();
bool host_window_is_open();
// Shows 640 x 480 palette indices through the DAC's 6-bit colours.
void host_window_show(const uint8_t* pixels, const uint8_t* dac);
void host_window_toggle_fullscreen();
