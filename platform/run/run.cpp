#include "platform/run/run.h"

#include "platform/host/audio.h"
#include "platform/host/clock.h"
#include "platform/host/window.h"
#include "platform/machine/dos.h"
#include "platform/machine/vesa.h"
#include "platform/run/caption.h"
#include "platform/run/events.h"
#include "platform/run/exit.h"
#include "platform/run/options.h"
#include "platform/run/pace.h"
#include "platform/run/seek.h"
#include "platform/run/shown.h"
#include "platform/run/sink.h"
#include "platform/run/start_at.h"

#include <cstdio>
#include <string>

static bool headless = true;
static std::string step;
static long step_presents = 0;
// The presentation's number, from 1: the setup screen numbers its own
// presentations, and the show's numbering begins again after it, so that
// the show's frames have the same numbers in every run however long the
// setup screen waited (a setup screen left at once presents nothing).
static long presents = 0;
static bool on_setup = false;
static bool finished = false;
// The presentation a seek was taken at, for the event that marks its
// landing; -1 when the show is not landing from a seek.
static long seek_from = -1;
// Presentation 1 comes before the sequence: its step and view window, for
// a seek that lands on it.
static std::string step_before_sequence;
static int first_view[3] = {0, 0, 0};
static bool presenting_again = false;
// The music is held silent until the show is seen again.
static bool music_held = false;
// The window's frames a second when none are asked for: the rate of a
// recording, about what the show's own machines managed.
constexpr int window_fps = 30;

bool run_headless() { return headless; }
long run_presents() { return presents; }
const char* run_step() { return step.c_str(); }

int run_fps() {
  if (!headless) return opt.fps_set ? opt.fps : window_fps;
  return !opt_recording() && !opt.bench ? opt.fps : 0;
}

// The video BIOS entered or left the graphics mode: the window follows.
static void mode_changed(bool graphics) {
  if (!graphics) {
    host_window_close();
    return;
  }
  if (headless || host_window_is_open()) return;
  host_window_config cfg;
  cfg.scale = opt.scale;
  cfg.fit = opt.scale_fit;
  cfg.fullscreen = opt.fullscreen;
  cfg.vsync = run_fps() > 0;
  if (!host_window_open(cfg)) headless = true;
}

void run_start() {
  headless = opt.headless;
  if (!headless && !host_video_start()) headless = true;
  vesa_on_mode_change(mode_changed);
  events_set_pace(run_music_fps());
  sys_on_exit_finish(run_finish);
}

void run_keyboard_ready() {
  keys_ready(headless);
  keys_due(presents);
}

// Holds the frame until its time and shows it. With the display's refresh a
// whole multiple of the pace, the refresh is the clock: the frame is shown
// for exactly that many refreshes. A display that says it waits for the
// refresh but does not (frame after frame comes back in less than half the
// time) is paced by the clock from then on.
static void show_paced(const uint8_t* px, const uint8_t* dac) {
  static int refresh_too_quick = 0;
  static int64_t last_shown = 0;
  int fps = run_fps();
  int hz = refresh_too_quick < 8 ? host_window_vsync_hz() : 0;
  int refreshes = fps > 0 && hz > 0 ? (hz + fps / 2) / fps : 0;
  if (refreshes > 0 && refreshes * fps * 50 >= hz * 49 && refreshes * fps * 50 <= hz * 51) {
    host_window_show(px, dac);
    for (int k = 1; k < refreshes; ++k) host_window_redraw();
    int64_t now = host_now_ns();
    bool quick = last_shown && (now - last_shown) * 2 * hz < int64_t(refreshes) * 1000000000;
    refresh_too_quick = quick ? refresh_too_quick + 1 : 0;
    last_shown = now;
    return;
  }
  if (fps > 0) pace_frame(fps);
  host_window_show(px, dac);
}

static void end_step();

// The music's pace: the window's or a recording's frames a second.
int run_music_fps() { return run_fps() ? run_fps() : opt_recording() ? (opt.fps ? opt.fps : 30) : 0; }

// The show is seen again from this presentation on.
static void landed() {
  if (seek_from >= 0) {
    char line[96];
    std::snprintf(line, sizeof line, "{\"ev\":\"seek\",\"from\":%ld,\"to\":%ld}", seek_from, presents);
    run_event(line);
    seek_from = -1;
  }
  pace_restart();
  events_seek_landed();
  if (music_held) host_audio_pause(false);
  music_held = false;
}

void run_hold_music() {
  music_held = true;
  host_audio_pause(true);
}

void run_take_seek() {
  if (!seek_armed() || seek_pending() < 0 || start_at_skipping()) return;
  long to = seek_take();
  // The step is left here: its end is told now, and the sequence begins
  // the target's step again.
  end_step();
  step.clear();
  throw seek_jump{presents, to};
}

void run_end_step() {
  end_step();
  step_before_sequence = step;
  step.clear();
}

void run_seek_restart(long presented, long from) {
  presents = presented;
  seek_from = from;
  events_seek_begins();
}

void run_present_again(long n) {
  presents = n - 1;
  step = step_before_sequence;
  step_presents = n - 1;
  start_at_seen();
  start_at_music_to(seek_seconds_at_pace(n, run_music_fps()));
  presenting_again = true;
  run_frame_presented(first_view[0], first_view[1], first_view[2]);
}

void run_frame_presented(int view_page, int view_x, int view_y) {
  ++presents;
  if (start_at_arrive(presents, run_music_fps()) || presenting_again) landed();
  presenting_again = false;
  if (presents == 1 && !on_setup) {
    first_view[0] = view_page;
    first_view[1] = view_x;
    first_view[2] = view_y;
  }
  if (start_at_seeking()) {
    // Unseen on the way to a seek's target: nothing of the viewer's is
    // taken, and the show's time at each presentation is noted.
    long periods = 0;
    double wait_ms = 0;
    start_at_next_course(&periods, &wait_ms);
    seek_note_time(presents, periods, wait_ms);
    ++step_presents;
    start_at_presented();
    sys_check_signals();
    return;
  }
  if (start_at_skipping()) {
    ++step_presents;
    start_at_presented();
  } else {
    const uint8_t* px = vesa_frame();
    const uint8_t* dac = dac_state();
    frame_info fi{presents, step.c_str(), step_presents, view_page, view_x, view_y, px, dac, on_setup};
    ++step_presents;
    sinks_present(fi);
    if (!headless) {
      caption_presented(presents, step.c_str());
      show_paced(px, dac);
      shown_keep(presents, on_setup, px, dac);
    } else if (run_fps() > 0) {
      pace_frame(run_fps());
    }
    events_presented();
    seek_note_presented(presents);
  }
  host_presented();
  events_table_read();
  events_pump();
  events_hold();
  keys_due(presents);
  run_take_seek();
}

bool run_skipping() { return start_at_skipping(); }

void run_music_started(void (*seek)(double)) { start_at_music_started(seek); }

void run_declare_steps(const std::vector<std::string>& names) { start_at_declare(names); }

void run_event(const char* json_line) {
  if (!start_at_skipping()) sinks_event(json_line);
}

void run_wait(unsigned ms) {
  if (start_at_skipping()) {
    start_at_waited(ms);
    return;
  }
  run_take_seek();
  char line[64];
  std::snprintf(line, sizeof line, "{\"ev\":\"delay\",\"ms\":%u}", ms);
  run_event(line);
  sinks_wait(ms);
}

static void end_step() {
  if (step.empty() || start_at_skipping()) return;
  char line[128];
  std::snprintf(line, sizeof line, "{\"ev\":\"part\",\"part\":\"%s\",\"presents\":%ld}", step.c_str(), step_presents);
  run_event(line);
  sinks_step_end(step.c_str(), step_presents);
}

void run_set_step(const char* name) {
  end_step();
  if (on_setup) {
    presents = 0;
    keys_count_again();
  }
  step = name;
  on_setup = step == "setup";
  step_presents = 0;
  if (start_at_step(name, run_music_fps())) pace_restart();
  if (!start_at_seeking()) keys_step_begins(presents);
}

void run_finish(int code) {
  if (finished) return;
  finished = true;
  end_step();
  char line[64];
  std::snprintf(line, sizeof line, "{\"ev\":\"exit\",\"code\":%d}", code);
  sinks_event(line);
  sinks_finish(code);
  host_video_stop();
}
