#include "platform/run/events.h"

#include "platform/host/audio.h"
#include "platform/host/clock.h"
#include "platform/host/events.h"
#include "platform/host/window.h"
#include "platform/machine/dos.h"
#include "platform/run/exit.h"
#include "platform/run/options.h"
#include "platform/run/pace.h"
#include "platform/run/shown.h"

#include <cstdio>

static bool keyboard_ready = false;
static size_t next_key = 0;
// Escape as the window's keyboard and as the script last left it.
static bool window_escape = false, script_escape = false;
static bool paused = false, step_asked = false, pause_after_frame = false;

constexpr int scan_escape = 1;
// A key held longer than this is held, not tapped (a keyboard's usual delay
// before it repeats).
constexpr unsigned tap_ms = 500;

static void deliver_key(int scancode, bool press) {
  if (scancode == scan_escape) script_escape = press;
  kbd_deliver(uint8_t(press ? scancode : (scancode | 0x80)));
}

static void set_paused(bool p) {
  paused = p;
  host_audio_pause(p);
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
  }
}

void events_pump() {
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
  while (paused && !step_asked) {
    events_pump();
    host_sleep_ms(10);
  }
  if (step_asked) {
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
