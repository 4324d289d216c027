#include "platform/run/run.h"

#include "platform/host/clock.h"
#include "platform/host/window.h"
#include "platform/machine/dos.h"
#include "platform/machine/vesa.h"
#include "platform/run/events.h"
#include "platform/run/exit.h"
#include "platform/run/options.h"
#include "platform/run/pace.h"
#include "platform/run/sink.h"

#include <cstdio>
#include <string>

static bool headless = true;
static std::string step;
static long step_presents = 0;
static long presents = 0;
static bool finished = false;

bool run_headless() { return headless; }
long run_presents() { return presents; }
const char* run_step() { return step.c_str(); }

// The video BIOS entered or left the graphics mode: the window follows.
static void mode_changed(bool graphics) {
  if (!graphics) {
    host_window_close();
    return;
  }
  if (headless || host_window_is_open()) return;
  if (!host_window_open(opt.scale, opt.fullscreen)) headless = true;
}

void run_start() {
  headless = opt.headless;
  if (!headless && !host_video_start()) headless = true;
  vesa_on_mode_change(mode_changed);
  sys_on_exit_finish(run_finish);
}

void run_keyboard_ready() {
  keys_ready(headless);
  keys_due(presents);
}

void run_frame_presented(int view_page, int view_x, int view_y) {
  ++presents;
  const uint8_t* px = vesa_frame();
  const uint8_t* dac = dac_state();
  frame_info fi{presents, step.c_str(), step_presents, view_page, view_x, view_y, px, dac};
  ++step_presents;
  sinks_present(fi);
  if (!headless) host_window_show(px, dac);
  host_presented();
  if (opt.fps && opt.record.empty() && !opt.bench) pace_frame(opt.fps);
  events_pump();
  keys_due(presents);
}

void run_event(const char* json_line) { sinks_event(json_line); }

void run_wait(unsigned ms) {
  char line[64];
  std::snprintf(line, sizeof line, "{\"ev\":\"delay\",\"ms\":%u}", ms);
  run_event(line);
  sinks_wait(ms);
}

static void end_step() {
  if (step.empty()) return;
  char line[128];
  std::snprintf(line, sizeof line, "{\"ev\":\"part\",\"part\":\"%s\",\"presents\":%ld}", step.c_str(), step_presents);
  run_event(line);
  sinks_step_end(step.c_str(), step_presents);
}

void run_set_step(const char* name) {
  end_step();
  step = name;
  step_presents = 0;
}

void run_finish(int code) {
  if (finished) return;
  finished = true;
  end_step();
  char line[64];
  std::snprintf(line, sizeof line, "{\"ev\":\"exit\",\"code\":%d}", code);
  run_event(line);
  sinks_finish(code);
  host_video_stop();
}
