#include "platform/run/events.h"

#include "platform/host/audio.h"
#include "platform/host/clock.h"
#include "platform/host/events.h"
#include "platform/host/window.h"
#include "platform/machine/dos.h"
#include "platform/run/exit.h"
#include "platform/run/options.h"
#include "platform/run/pace.h"
#include "platform/run/seek.h"
#include "platform/run/shown.h"
#include "platform/run/start_at.h"

#include <cstdio>

static bool keyboard_ready = false;
static size_t next_key = 0;
// Escape as the window's keyboard and as the script last left it.
static bool window_escape = false, script_escape = false;
static bool paused = false, step_asked = false, pause_after_frame = false;
// The run's pace, for the music's time and the seek keys' 5 s.
static int music_pace = 0;

constexpr int scan_escape = 1;
// A key held longer than this is held, not tapped (a keyboard's usual delay
// before it repeats).
constexpr unsigned tap_ms = 500;

static void deliver_key(int scancode, bool press) {
  if (scancode == scan_escape) script_escape = press;
  kbd_deliver(uint8_t(press ? scancode : (scancode | 0x80)));
}

// The music goes on from where the picture is: the whole show's time at
// the next presentation. (A pause stops the device with some sound still in
// its buffers; steps advance the picture without it.)
static void music_to_picture() {
  if (seek_last() > 1) start_at_music_to(seek_seconds_at_pace(seek_current() + 1, music_pace));
}

static void set_paused(bool p) {
  paused = p;
  if (!p) music_to_picture();
  host_audio_pause(p);
}

// ---- seeks --------------------------------------------------------------------
static void seek_key(host_command c) {
  static const struct {
    host_command key;
    seek_move move;
  } moves[] = {{host_command::seek_back_5s, seek_move::back_5s},
               {host_command::seek_forward_5s, seek_move::forward_5s},
               {host_command::seek_back_60s, seek_move::back_60s},
               {host_command::seek_forward_60s, seek_move::forward_60s},
               {host_command::seek_previous_part, seek_move::previous_part},
               {host_command::seek_next_part, seek_move::next_part},
               {host_command::seek_home, seek_move::home}};
  // Keys pressed before a seek is taken move on from its target.
  long from = seek_pending() >= 0 ? seek_pending() : seek_current();
  for (const auto& m : moves)
    if (m.key == c) seek_request(seek_target(m.move, from, music_pace));
}

void events_set_pace(int fps) { music_pace = fps; }

void events_seek_begins() {
  // The steps run unseen as in a whole show: Escape is up for them.
  if (keyboard_ready) kbd_deliver(uint8_t(scan_escape | 0x80));
}

void events_seek_landed() {
  // A key held through the seek is held for the show again.
  if (keyboard_ready && (window_escape || script_escape)) kbd_deliver(scan_escape);
}

static void command(host_command c) {
  switch (c) {
    case host_command::pause:
      set_paused(!paused);
      pause_after_frame = false;
      break;
    case host_command::step:
      if (paused) step_asked = true;
      break;
    case host_command::screenshot: shown_screenshot(); break;
    case host_command::quit:
      std::fprintf(stderr, "quillon: quit, ending the show\n");
      sys_exit(0);
    case host_command::mute: host_audio_mute(!host_audio_muted()); break;
    case host_command::fit: host_window_toggle_fit(); break;
    case host_command::fullscreen: host_window_toggle_fullscreen(); break;
    case host_command::none: break;
    default:
      if (seek_armed()) seek_key(c);
      break;
  }
}

void events_pump() {
  // On a seek's way nothing of the viewer's is taken: its run is a whole
  // show's.
  if (start_at_seeking()) {
    sys_check_signals();
    return;
  }
  host_event e;
  while (host_poll_event(&e)) {
    if (e.kind == host_event::quit) {
      std::fprintf(stderr, "quillon: window closed, ending the show\n");
      sys_exit(0);
    }
    if (e.kind == host_event::command) {
      command(e.cmd);
      continue;
    }
    if (e.nbytes == 1 && (e.bytes[0] & 0x7F) == scan_escape) window_escape = !(e.bytes[0] & 0x80);
    for (int i = 0; i < e.nbytes; ++i) kbd_deliver(e.bytes[i]);
  }
  sys_check_signals();
}

bool events_hold() {
  if (!paused) return false;
  // A seek is taken at once, and the show stays paused on its frame.
  auto seek_asked = [] { return seek_armed() && seek_pending() >= 0; };
  while (paused && !step_asked && !seek_asked()) {
    events_pump();
    host_sleep_ms(10);
  }
  if (step_asked && !seek_asked()) {
    step_asked = false;
    paused = false;  // for one frame; the music stays paused
    pause_after_frame = true;
  }
  pace_restart();
  return true;
}

void events_presented() {
  if (!pause_after_frame) return;
  pause_after_frame = false;
  paused = true;
}

// A headless run has no keyboard but its script: once the script is used
// up, Enter is held from the next presentation on (at once when there is no
// script), so that a setup screen the script never accepted is accepted
// then and the run always ends.
static bool enter_due = false;  // headless, Enter not held yet
static long script_done_at = -1;  // the presentation that used the script up

void keys_due(long presents) {
  if (!keyboard_ready) return;
  while (next_key < opt.keys.size() && opt.keys[next_key].after <= presents) {
    const key_event& k = opt.keys[next_key++];
    // A seek line passed over by an earlier seek forward is not taken.
    if (k.seek_to >= 0) {
      if (k.after == presents) seek_request(k.seek_to);
      continue;
    }
    deliver_key(k.scancode, k.press);
  }
  if (!enter_due || next_key < opt.keys.size()) return;
  if (script_done_at < 0) script_done_at = presents;
  if (opt.have_keys && presents == script_done_at) return;
  enter_due = false;
  deliver_key(28, true);
}

void keys_step_begins(long presents) {
  events_pump();
  if (window_escape) {
    unsigned long long until = host_ticks_ms() + tap_ms;
    while (window_escape && host_ticks_ms() < until) {
      host_sleep_ms(5);
      events_pump();
    }
    pace_restart();
  }
  if (script_escape) keys_due(presents + 1);
}

void keys_ready(bool headless) {
  keyboard_ready = true;
  enter_due = headless;
}
