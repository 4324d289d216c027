// The screen side of the platform: shows the adapter's video memory with the
// DAC colours in an SDL window, or runs headless; feeds key events to the
// keyboard controller; hands every presentation to the sinks.
#pragma once
#include <cstdint>

// Opens the window or decides on headless. Called once at start-up.
void video_startup();
// The emulated BIOS entered (true) or left (false) the graphics mode.
void video_mode_changed(bool graphics);
// Called by the presentation path after each frame reached video memory.
void video_frame_presented(int view_page, int view_x, int view_y);
// Takes pending window and key events (also during waits).
void video_pump();
// The running step of the sequence; ends the one before it.
void video_set_step(const char* name);
const char* video_step();
// Writes a trace event line (a JSON object) to the sinks.
void video_event(const char* json_line);
// Tells the sinks about a wait of ms milliseconds.
void video_wait(unsigned ms);
// End of the run: ends the step, tells every sink. Safe to call twice.
void video_finish(int code);
bool video_headless();
long video_presents();
// The keyboard handler has been installed: scripted keys may flow.
void video_keyboard_ready();
