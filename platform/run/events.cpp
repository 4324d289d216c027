#include "platform/run/events.h"

#include "platform/host/audio.h"
#include "platform/host/clock.h"
#include "platform/host/events.h"
#include "platform/host/window.h"
#include "platform/machine/dos.h"
#include "platform/run/caption.h"
#include "platform/run/exit.h"
#include "platform/run/options.h"
#include "platform/run/pace.h"
#include "platform/run/settings.h"
#include "platform/run/seek.h"
#include "platform/run/shown.h"
#include "platform/run/start_at.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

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
  // Bit 7 marks a release: Escape goes out as 0x01 when pressed and 0x81 when let go.
  kbd_deliver(uint8_t(press ? scancode : (scancode | 0x80)));
}

// The music goes on from where the picture is: the whole show's time at
// the next presentation. (A pause stops the device with some sound still in
// its buffers; steps advance the picture without it.)
void events_music_to_picture() {
  if (seek_last() > 1) start_at_music_to(seek_seconds_at_pace(seek_current() + 1, music_pace));
}

static void set_paused(bool p) {
  paused = p;
  if (!p) events_music_to_picture();
  host_audio_pause(p);
  caption_paused(p);
}

// The music's level in steps of a tenth.
constexpr int volume_step = 10;

// A viewer setting changed in the window: the caption says so and the
// settings file keeps it.
static void viewer_changed(viewer_setting which, const std::string& what) {
  caption_note(what);
  settings_viewer_changed(which);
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
      caption_note("");
      break;
    case host_command::step:
      if (paused) step_asked = true;
      caption_note("");
      break;
    case host_command::screenshot:
    case host_command::screenshot_shown: caption_note(shown_screenshot(c == host_command::screenshot_shown)); break;
    case host_command::quit:
      std::fprintf(stderr, "quillon: quit, ending the show\n");
      sys_exit(0);
    case host_command::mute:
      host_audio_mute(!host_audio_muted());
      viewer_changed(viewer_setting::mute, host_audio_muted() ? "muted" : "sound on");
      break;
    case host_command::volume_down:
    case host_command::volume_up:
      host_audio_set_volume(host_audio_volume() + (c == host_command::volume_up ? volume_step : -volume_step));
      viewer_changed(viewer_setting::volume, "volume " + std::to_string(host_audio_volume()) + " %");
      break;
    case host_command::fit:
      host_window_toggle_fit();
      viewer_changed(viewer_setting::fit, host_window_fit() ? "fit scaling" : "whole-multiple scaling");
      break;
    case host_command::fullscreen:
      host_window_toggle_fullscreen();
      viewer_changed(viewer_setting::fullscreen, host_window_fullscreen() ? "fullscreen" : "window");
      break;
    case host_command::caption: caption_toggle(); break;
    case host_command::none: break;
    default:
      if (seek_armed()) {
        seek_key(c);
        caption_note("");
      }
      break;
  }
}

// The window's keys between two reads of the key table. A release whose
// press reached the table since the last read would undo it unseen (a
// press and a release sent together, as scripted input, VNC and on-screen
// keyboards do): it waits, with that key's later events, for the next read.
static bool pressed_unread[128];
static bool held_back_key[128];
static std::vector<host_event> held_back;

static int table_entry(const host_event& e) { return e.bytes[e.nbytes - 1] & 0x7F; }

static void deliver_window_key(const host_event& e) {
  int entry = table_entry(e);
  bool press = !(e.bytes[e.nbytes - 1] & 0x80);
  if (e.nbytes == 1 && entry == scan_escape) window_escape = press;
  for (int i = 0; i < e.nbytes; ++i) kbd_deliver(e.bytes[i]);
  if (press) pressed_unread[entry] = true;
}

static void window_key(const host_event& e) {
  if (e.nbytes == 0) return;
  int entry = table_entry(e);
  bool release = e.bytes[e.nbytes - 1] & 0x80;
  if (held_back_key[entry] || (release && pressed_unread[entry])) {
    held_back_key[entry] = true;
    held_back.push_back(e);
    return;
  }
  deliver_window_key(e);
}

void events_table_read() {
  // A seek's way is a whole show's, without the window's keys: they wait
  // for the show after it.
  if (start_at_seeking()) return;
  std::fill(std::begin(pressed_unread), std::end(pressed_unread), false);
  std::fill(std::begin(held_back_key), std::end(held_back_key), false);
  std::vector<host_event> due;
  due.swap(held_back);
  // Each change is seen by a read: a held-back release, once delivered,
  // holds back that key's later events until the next read, and a press
  // holds back its release.
  for (const host_event& e : due) {
    int entry = table_entry(e);
    bool release = e.bytes[e.nbytes - 1] & 0x80;
    bool held = held_back_key[entry] || (release && pressed_unread[entry]);
    window_key(e);
    if (release && !held) held_back_key[entry] = true;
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
    if (e.kind == host_event::command) command(e.cmd);
    else window_key(e);
  }
  caption_tick();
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
constexpr long script_done_before = -2;  // ... one before the numbering began again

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
  if (script_done_at == -1) script_done_at = presents;
  if (opt.have_keys && presents == script_done_at) return;
  enter_due = false;
  deliver_key(28, true);
}

void keys_count_again() {
  if (script_done_at >= 0) script_done_at = script_done_before;
}

void keys_step_begins(long presents) {
  // The step that ends has read the table.
  events_table_read();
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
