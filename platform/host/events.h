// The host's input events, already in the PC's terms: a key is the bytes
// its keyboard controller would deliver, so the run never sees the host's
// own key codes (and another host only has to produce the same bytes). The
// viewer's keys (pause, screenshot, quit, ...) arrive as commands instead
// and never as key bytes.
#pragma once
#include <cstdint>

enum class host_command {
  none,
  pause,        // Space, P or the play/pause media key: pause or resume
  step,         // . : the next frame while paused
  screenshot,   // F12
  screenshot_shown,  // Shift+F12: the exact frame and the picture as shown
  quit,         // Q or Ctrl+Q
  mute,         // M or the mute media key
  volume_down,  // 9 or -
  volume_up,    // 0 or +
  fit,          // S or Alt+S: whole-multiple or fit scaling
  fullscreen,   // F11, F, Alt+Enter or a double-click on the picture
  caption,      // O: the on-screen state kept on, or hidden
  // Seeking, while host_seek_keys is on (never on the setup screen, whose
  // arrows are keys of the show):
  seek_back_5s,       // Left
  seek_forward_5s,    // Right
  seek_back_60s,      // Down
  seek_forward_60s,   // Up
  seek_previous_part, // Page Up
  seek_next_part,     // Page Down
  seek_home,          // Home
};

struct host_event {
  enum kind_t { quit, key, command } kind;
  // For keys:
  bool press;
  bool repeat;  // the host's auto-repeat of a held key
  int nbytes;   // 0 for keys a PC keyboard does not have
  uint8_t bytes[2];
  host_command cmd;  // for commands
};

// The seek keys are commands from now on (true) or keys again (false).
void host_seek_keys(bool on);

// Takes the next pending event; false when there is none. Does nothing
// (false) while the host's video has not started. Expose and resize events
// are handled here (the frame on screen is drawn again) and not passed on.
bool host_poll_event(host_event* e);
