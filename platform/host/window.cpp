#include "platform/host/window.h"

#include <SDL.h>

#include <cstdio>

static bool video_started = false;
static SDL_Window* window = nullptr;
static SDL_Renderer* renderer = nullptr;
static SDL_Texture* texture = nullptr;
static bool fullscreen = false;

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

static int fitting_scale() {
  SDL_Rect usable;
  int best = 2;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    // Leave room for the window frame.
    while (best > 1 && (640 * best > usable.w || 480 * best + 40 > usable.h)) --best;
  }
  return best;
}

bool host_window_open(int scale, bool want_fullscreen) {
  if (window) return true;
  if (!scale) scale = fitting_scale();
  Uint32 flags = SDL_WINDOW_RESIZABLE | (want_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window = SDL_CreateWindow("Quillon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale, flags);
  if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer) {
    SDL_RenderSetLogicalSize(renderer, 640, 480);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
  }
  if (!texture) {
    std::fprintf(stderr, "quillon: can't open a window (%s), running headless\n", SDL_GetError());
    host_window_close();
    return false;
  }
  fullscreen = want_fullscreen;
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
}

bool host_window_is_open() { return window != nullptr; }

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
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

void host_window_toggle_fullscreen() {
  if (!window) return;
  fullscreen = !fullscreen;
  SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}
