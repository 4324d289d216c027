#include "platform/host/window.h"

#include <SDL.h>

#include <cstdio>

static bool video_started = false;
static SDL_Window* window = nullptr;
static SDL_Renderer* renderer = nullptr;
static SDL_Texture* texture = nullptr;
static bool fullscreen = false;
static bool fit = false;
static int scale = 1;
static int vsync_hz = 0;

bool host_video_start() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "quillon: no display available (%s), running headless\n", SDL_GetError());
    return false;
  }
  video_started = true;
  return true;
}

void host_video_stop() {
  host_window_close();
  if (video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_started = false;
}

bool host_video_started() { return video_started; }

// The room a window has on the desktop, less the window manager's frame.
static bool usable_room(int* w, int* h) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return false;
  *w = usable.w;
  *h = usable.h - 40;
  return true;
}

static int largest_fitting_scale(int wanted) {
  int w, h, s = wanted;
  if (usable_room(&w, &h))
    while (s > 1 && (640 * s > w || 480 * s > h)) --s;
  return s;
}

// The window's size for the current mode: whole multiples, or the largest
// 4:3 rectangle of the desktop.
static void window_size(int* w, int* h) {
  *w = 640 * scale;
  *h = 480 * scale;
  int rw, rh;
  if (fit && usable_room(&rw, &rh)) {
    int by_height = rh / 3, by_width = rw / 4;
    int unit = by_height < by_width ? by_height : by_width;
    if (unit >= 160) {
      *w = unit * 4;
      *h = unit * 3;
    }
  }
}

static void apply_scaling() {
  SDL_RenderSetLogicalSize(renderer, 640, 480);
  SDL_RenderSetIntegerScale(renderer, fit ? SDL_FALSE : SDL_TRUE);
}

bool host_window_open(const host_window_config& cfg) {
  if (window) return true;
  fit = cfg.fit;
  scale = cfg.scale ? largest_fitting_scale(cfg.scale) : largest_fitting_scale(2);
  if (cfg.scale && scale != cfg.scale)
    std::fprintf(stderr, "quillon: a window of scale %d does not fit the desktop, using scale %d\n", cfg.scale, scale);
  int w, h;
  window_size(&w, &h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | (cfg.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window = SDL_CreateWindow("Quillon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer) {
    apply_scaling();
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
  }
  if (!texture) {
    std::fprintf(stderr, "quillon: can't open a window (%s), running headless\n", SDL_GetError());
    host_window_close();
    return false;
  }
  // Waiting for the refresh is only worth it when the display says how
  // often that is: the pace divides it into whole refreshes per frame. A
  // display that does not tell (a virtual one) is paced by the clock alone.
  vsync_hz = 0;
  SDL_DisplayMode mode;
  if (cfg.vsync && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 && mode.refresh_rate > 0 &&
      SDL_RenderSetVSync(renderer, 1) == 0) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC)) vsync_hz = mode.refresh_rate;
  }
  fullscreen = cfg.fullscreen;
  SDL_ShowCursor(SDL_DISABLE);
  return true;
}

void host_window_close() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  vsync_hz = 0;
}

bool host_window_is_open() { return window != nullptr; }

int host_window_vsync_hz() { return vsync_hz; }

void host_window_redraw() {
  if (!texture) return;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

void host_window_show(const uint8_t* px, const uint8_t* dac) {
  if (!texture) return;
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i) {
    uint32_t r = dac[i * 3] * 255u / 63, g = dac[i * 3 + 1] * 255u / 63, b = dac[i * 3 + 2] * 255u / 63;
    lut[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
  void* pixels;
  int pitch;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < 480; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      const uint8_t* src = px + y * 640;
      for (int x = 0; x < 640; ++x) row[x] = lut[src[x]];
    }
    SDL_UnlockTexture(texture);
  }
  host_window_redraw();
}

void host_window_toggle_fullscreen() {
  if (!window) return;
  fullscreen = !fullscreen;
  SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void host_window_toggle_fit() {
  if (!window) return;
  fit = !fit;
  apply_scaling();
  if (!fullscreen) {
    int w, h;
    window_size(&w, &h);
    SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  host_window_redraw();
}
