// The host's input events, already in the PC's terms: a key is the bytes
// its keyboard controller would deliver, so the run never sees the host's
// own key codes (and another host only has to produce the same bytes).
#pragma once
#include <cstdint>

struct host_event {
  enum kind_t { quit, key } kind;
  // For keys:
  bool press;
  bool repeat;  // the host's auto-repeat of a held key
  bool alt;     // an Alt key is held
  int nbytes;   // 0 for keys a PC keyboard does not have
  uint8_t bytes[2];
};

// Takes the next pending event; false when there is none. Does nothing
// (false) while the host's video has not started.
bool host_poll_event(host_event* e);
