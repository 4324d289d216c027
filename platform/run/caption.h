// The on-screen state of a window: the running part, the show's time, and
// for two seconds after a viewer key (or all the time, when kept on) what
// the key did; the window's title says when the show is paused. Composed
// here, drawn by the host over the picture, never into the frame.
#pragma once
#include <string>

// How the show's time is read: the time at presentation n, the last
// presentation of a whole show, and a seek's target not yet taken (-1:
// none). Set by the program at start.
struct caption_clock {
  double (*seconds_at)(long n);
  long (*last)();
  long (*pending)();
};
void caption_on_clock(const caption_clock& clock);
// A presentation in the window: presentation n of the step.
void caption_presented(long n, const char* step);
// A viewer key did what: shown (on a line of its own) with the state for
// two seconds. "" shows the state alone.
void caption_note(const std::string& what);
void caption_paused(bool paused);
// O: the caption kept on, or (when kept on) hidden, also after the viewer's
// keys; at start it shows for two seconds after each of them.
void caption_toggle();
// Brings the caption and the title up to date (a note runs out); the
// window is drawn again when they change. Called as events are taken.
void caption_tick();

// "MM:SS" of a time in seconds (whole seconds, truncated); pure.
std::string caption_time(double seconds);
