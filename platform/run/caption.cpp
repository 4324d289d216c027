#include "platform/run/caption.h"

#include "platform/host/audio.h"
#include "platform/host/clock.h"
#include "platform/host/overlay.h"
#include "platform/host/window.h"

#include <cstdio>

static caption_clock clock_of{nullptr, nullptr, nullptr};
static long shown_n = 0;
static std::string step;
static bool paused = false;
// Shown for a while after a viewer key (until O is first pressed), kept on,
// or hidden for good.
enum class mode { after_keys, kept, hidden };
static mode shown_as = mode::after_keys;
static unsigned long long presented_ms = 0;
static std::string note;
static unsigned long long note_until = 0;
static std::string title = "Quillon";
// How long the state stays up after a viewer key.
constexpr unsigned note_ms = 2000;
// A caption that changes this long after the last presentation is drawn at
// once: no presentation is on its way.
constexpr unsigned redraw_after_ms = 100;

void caption_on_clock(const caption_clock& c) { clock_of = c; }

std::string caption_time(double seconds) {
  long s = seconds > 0 ? long(seconds) : 0;
  char t[24];
  std::snprintf(t, sizeof t, "%02ld:%02ld", s / 60, s % 60);
  return t;
}

static void update(bool redraw);

void caption_presented(long n, const char* name) {
  shown_n = n;
  step = name;
  presented_ms = host_ticks_ms();
  // The presentation that follows draws it.
  update(false);
}

void caption_note(const std::string& what) {
  note = what;
  note_until = host_ticks_ms() + note_ms;
  caption_tick();
}

void caption_paused(bool p) {
  paused = p;
  caption_tick();
}

void caption_toggle() {
  shown_as = shown_as == mode::kept ? mode::hidden : mode::kept;
  note.clear();
  note_until = 0;
  caption_tick();
}

// The state's first line: the part, the time, and what holds now.
static std::string state_line() {
  std::string line = step;
  if (clock_of.seconds_at) {
    line += "  " + caption_time(clock_of.seconds_at(shown_n)) + " / " + caption_time(clock_of.seconds_at(clock_of.last()));
    long target = clock_of.pending();
    if (target >= 0) line += "  seek to " + caption_time(clock_of.seconds_at(target));
  }
  if (paused) line += "  paused";
  if (host_audio_muted()) line += "  muted";
  if (host_audio_volume() < 100) line += "  volume " + std::to_string(host_audio_volume()) + " %";
  return line;
}

void caption_tick() { update(true); }

static void update(bool redraw) {
  if (!host_window_is_open()) return;
  unsigned long long now = host_ticks_ms();
  bool noted = now < note_until;
  std::string text;
  if (shown_as == mode::kept || (shown_as == mode::after_keys && noted)) {
    text = state_line();
    if (noted && !note.empty() && text.find(note) == std::string::npos) text += "\n" + note;
  }
  std::string t = paused && !step.empty() ? "Quillon - " + step + " (paused)" : "Quillon";
  if (t != title) {
    title = t;
    host_window_set_title(title);
  }
  if (text != host_overlay_text()) {
    host_overlay_set(text);
    // A presentation due within a frame or two draws it; paused, in a
    // wait or a long set-up, the window is drawn again for it.
    if (redraw && (paused || now - presented_ms > redraw_after_ms)) host_window_redraw();
  }
}
