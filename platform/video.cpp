/*
 * Takes each finished frame to the sinks, the window and the pace, then lets input in.
 * video_frame_presented does this in a fixed order and ends with the scripted keys, which are
 * timed by the count of presentations. Until video_startup has run, the program counts as headless
 * and a change to graphics opens no window; a display or window that fails later leads back to the
 * same state. video_finish closes the last step, the sinks and the window.
 */
#include "platform/video.h"

#include "platform/dos.h"
#include "platform/keymap.h"
#include "platform/options.h"
#include "platform/sink.h"
#include "platform/system.h"
#include "platform/vesa.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

static bool headless = true;
// Stays true when only the window fails, so events are still polled and the subsystem is still
// shut down at the end.
static bool sdl_video = false;
static SDL_Window* window = nullptr;
static SDL_Renderer* renderer = nullptr;
static SDL_Texture* texture = nullptr;
static bool fullscreen = false;

static std::vector<frame_sink*> sinks;
static std::string step;
static long step_presents = 0;
static long presents = 0;
static bool finished = false;
// Index of the first scripted key not yet delivered. It only moves forward, so a key with a late
// count holds back those listed after it.
static size_t next_key = 0;
static bool keyboard_ready = false;
static std::chrono::steady_clock::time_point next_frame_due;

void add_sink(frame_sink* s) { sinks.push_back(s); }
void remove_sink(frame_sink* s) { sinks.erase(std::remove(sinks.begin(), sinks.end(), s), sinks.end()); }
bool video_headless() { return headless; }
long video_presents() { return presents; }
const char* video_step() { return step.c_str(); }

void video_startup() {
  headless = opt.headless;
  if (!headless) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "quillon: no display available (%s), running headless\n", SDL_GetError());
      headless = true;
    } else {
      sdl_video = true;
    }
  }
}

static int default_scale() {
  if (opt.scale) return opt.scale;
  SDL_Rect usable;
  // Also the answer when the usable area can't be read. Scale 2 needs 1280 x 1000 with the 40
  // extra lines: a 1920 x 1040 area gets 2, a 1366 x 728 one gets 1.
  int best = 2;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    // Leave room for the window frame.
    while (best > 1 && (640 * best > usable.w || 480 * best + 40 > usable.h)) --best;
  }
  return best;
}

static void open_window() {
  if (headless || window) return;
  int scale = default_scale();
  Uint32 flags = SDL_WINDOW_RESIZABLE | (opt.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window = SDL_CreateWindow("Quillon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale, flags);
  if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer) {
    SDL_RenderSetLogicalSize(renderer, 640, 480);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
  }
  // The texture exists only if the window and renderer do, so this one test catches a failure at
  // each stage. What was made is destroyed again and the run goes on headless.
  if (!texture) {
    std::fprintf(stderr, "quillon: can't open a window (%s), running headless\n", SDL_GetError());
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
    headless = true;
    return;
  }
  fullscreen = opt.fullscreen;
  SDL_ShowCursor(SDL_DISABLE);
}

static void close_window() {
  // The texture depends on the renderer and the renderer on the window, hence this order. The
  // cleared pointers let open_window start afresh at the next graphics mode.
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
}

void video_mode_changed(bool graphics) {
  if (graphics) open_window();
  else close_window();
}

static void show_in_window(const uint8_t* px, const uint8_t* dac) {
  if (!texture) return;
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i) {
    // Stretches 6-bit levels to 8 bits so that 63 reaches full brightness: 32 becomes 32 * 255 /
    // 63 = 129.
    uint32_t r = dac[i * 3] * 255u / 63, g = dac[i * 3 + 1] * 255u / 63, b = dac[i * 3 + 2] * 255u / 63;
    lut[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
  void* pixels;
  int pitch;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < 480; ++y) {
      // The pitch is in bytes and may exceed 640 * 4, so each row is found from the start of the
      // locked memory.
      uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      const uint8_t* src = px + y * 640;
      for (int x = 0; x < 640; ++x) row[x] = lut[src[x]];
    }
    SDL_UnlockTexture(texture);
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  // Blackens the borders that whole-number scaling leaves around the picture.
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

static void deliver_key(int scancode, bool press) {
  // A release is the press code with bit 7 set: 28 is sent as 0x1C and released as 0x9C.
  kbd_deliver(uint8_t(press ? scancode : (scancode | 0x80)));
}

static void apply_scripted_keys() {
  // Nothing is consumed before the handler is in place, so early keys wait for it. Keys that share
  // a count go out together, in script order.
  if (!keyboard_ready) return;
  while (next_key < opt.keys.size() && opt.keys[next_key].after <= presents) {
    const key_event& k = opt.keys[next_key++];
    deliver_key(k.scancode, k.press);
  }
}

// The keyboard handler is in place: keys scripted for "before the first
// read" take effect now. A headless run without a script accepts the setup
// screen at once, as if Enter were held.
void video_keyboard_ready() {
  keyboard_ready = true;
  if (headless && !opt.have_keys) deliver_key(28, true);
  apply_scripted_keys();
}

void video_pump() {
  if (sdl_video) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          std::fprintf(stderr, "quillon: window closed, ending the show\n");
          // sys_exit doesn't come back, so control can't run on into the key cases.
          sys_exit(0);
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          bool press = e.type == SDL_KEYDOWN;
          if (press && (e.key.keysym.mod & KMOD_ALT) &&
              (e.key.keysym.scancode == SDL_SCANCODE_RETURN || e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER)) {
            // Holding the keys down sends repeats, which would flip the mode back and forth.
            if (window && !e.key.repeat) {
              fullscreen = !fullscreen;
              SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            }
            break;  // Alt+Enter belongs to the window, not to the show
          }
          uint8_t bytes[2];
          int n = key_bytes(e.key.keysym.scancode, press, bytes);
          for (int i = 0; i < n; ++i) kbd_deliver(bytes[i]);
          break;
        }
        default:
          break;
      }
    }
  }
  sys_check_signals();
}

void video_frame_presented(int view_page, int view_x, int view_y) {
  ++presents;
  const uint8_t* px = vesa_frame();
  const uint8_t* dac = dac_state();
  // presents has already been raised and step_presents not yet, which makes n start at 1 and frame
  // at 0.
  frame_info fi{presents, step.c_str(), step_presents, view_page, view_x, view_y, px, dac};
  ++step_presents;
  for (frame_sink* s : sinks) s->present(fi);
  if (!headless) show_in_window(px, dac);
  // Recordings and benchmarks are not held to --fps.
  if (opt.fps && opt.record.empty() && !opt.bench) {
    auto now = std::chrono::steady_clock::now();
    auto period = std::chrono::nanoseconds(1000000000LL / opt.fps);
    // At 50 fps the period is 20 ms. A frame 30 ms late is shown without a hold, and so are the
    // next ones until the schedule is caught up; beyond 80 ms late the schedule starts again from
    // now.
    if (next_frame_due.time_since_epoch().count() == 0 || now - next_frame_due > period * 4) next_frame_due = now;
    if (next_frame_due > now) std::this_thread::sleep_until(next_frame_due);
    next_frame_due += period;
  }
  video_pump();
  apply_scripted_keys();
}

void video_event(const char* json_line) {
  for (frame_sink* s : sinks) s->event(json_line);
}

void video_wait(unsigned ms) {
  char line[64];
  std::snprintf(line, sizeof line, "{\"ev\":\"delay\",\"ms\":%u}", ms);
  video_event(line);
  for (frame_sink* s : sinks) s->wait(ms);
}

static void end_step() {
  // No step has been named before the first video_set_step, so there is nothing to report.
  if (step.empty()) return;
  char line[128];
  std::snprintf(line, sizeof line, "{\"ev\":\"part\",\"part\":\"%s\",\"presents\":%ld}", step.c_str(), step_presents);
  video_event(line);
  for (frame_sink* s : sinks) s->step_end(step.c_str(), step_presents);
}

void video_set_step(const char* name) {
  // Must come before the name and count change, because it reports the old ones.
  end_step();
  step = name;
  step_presents = 0;
}

void video_finish(int code) {
  if (finished) return;
  // Set before the work begins, so a further call returns at once and can't report the exit twice.
  finished = true;
  end_step();
  char line[64];
  std::snprintf(line, sizeof line, "{\"ev\":\"exit\",\"code\":%d}", code);
  video_event(line);
  for (frame_sink* s : sinks) s->finish(code);
  // A separate pass, so every sink has finished before the first is deleted. A sink still in the
  // list belongs to it here and must have come from new.
  for (frame_sink* s : sinks) delete s;
  sinks.clear();
  close_window();
  if (sdl_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
