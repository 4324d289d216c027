#include "platform/host/window.h"
#include "platform/host/colour.h"
#include "platform/host/overlay.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static bool video_started = false;
static SDL_Window* window = nullptr;
static SDL_Renderer* renderer = nullptr;
static SDL_Texture* texture = nullptr;
static bool fullscreen = false;
static bool fit = false;
static int scale = 1;
static int vsync_hz = 0;
// The renderer draws with the processor (SDL's software renderer): the
// frame is then scaled while its colours are looked up, into a texture of
// the size it takes on screen, so the renderer only copies it.
static bool cpu_renderer = false;
static int texture_w = 0, texture_h = 0;
// The colours of the last frame's DAC, as the texture's pixels.
static uint8_t lut_dac[768];
static uint32_t lut[256];
static bool lut_valid = false;
// The frame last shown, kept to fill a texture of a new size.
static std::vector<uint8_t> shown_px;
static std::vector<uint16_t> column_of;

bool host_video_start() {
  // SDL's software renderer draws into the window's own image, which the X
  // server takes from shared memory; by default SDL may show that image
  // through an OpenGL texture instead, drawing every frame twice (on a
  // display without a graphics card, both times with the processor). The
  // environment's SDL_FRAMEBUFFER_ACCELERATION still decides when set.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // Mesa keeps the shaders it compiles for an OpenGL renderer (the one the
  // renderer choice tries first) in ~/.cache/mesa_shader_cache; the show
  // writes nothing but what it is asked for, so the cache stays off unless
  // the environment turns it on (SDL_setenv: setenv where there is one).
  SDL_setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  SDL_setenv("MESA_GLSL_CACHE_DISABLE", "true", 0);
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

// Where the picture lies in an output of w x h pixels: centred, whole
// multiples of 640 x 480 (at least one, cropped when the window is smaller),
// or in fit mode the largest 4:3 rectangle (the spare rows or columns split
// as bars on both sides).
static SDL_Rect picture_rect(int w, int h) {
  int pw, ph;
  if (!fit) {
    int s = w / 640 < h / 480 ? w / 640 : h / 480;
    if (s < 1) s = 1;
    pw = 640 * s;
    ph = 480 * s;
  } else if (int64_t(w) * 480 > int64_t(h) * 640) {
    pw = h * 4 / 3;
    ph = h;
  } else {
    pw = w;
    ph = w * 3 / 4;
  }
  return SDL_Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
}

static SDL_Rect output_picture_rect(int* w, int* h) {
  if (SDL_GetRendererOutputSize(renderer, w, h) != 0) *w = 640, *h = 480;
  return picture_rect(*w, *h);
}

// An OpenGL renderer whose OpenGL is drawn by the processor (Mesa's
// llvmpipe or softpipe, as on a display without a graphics card): SDL's
// software renderer does the same work at a fraction of the cost.
static bool opengl_without_gpu() {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using get_string_fn = const unsigned char* (*)(unsigned);
  auto get_string = reinterpret_cast<get_string_fn>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned gl_renderer = 0x1F01;
  const char* name = get_string ? reinterpret_cast<const char*>(get_string(gl_renderer)) : nullptr;
  return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software Rasterizer"));
}

// SDL's choice of renderer, except OpenGL drawn by the processor, which
// gives way to the software renderer; a renderer named in SDL_RENDER_DRIVER
// is kept whatever it is.
static bool make_renderer() {
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (renderer && !(asked && *asked) && opengl_without_gpu()) {
    SDL_DestroyRenderer(renderer);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_RendererInfo info;
  cpu_renderer = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") == 0;
  return renderer != nullptr;
}

// The texture for the current output: the frame's own size when the
// renderer scales it on a graphics card, else the size the picture takes
// on screen. False when it cannot be made.
static bool fit_texture() {
  int w = 640, h = 480;
  if (cpu_renderer) {
    int ow, oh;
    SDL_Rect r = output_picture_rect(&ow, &oh);
    if (r.w >= 1 && r.h >= 1 && r.w <= 640 * 16 && r.h <= 480 * 16) w = r.w, h = r.h;
  }
  if (texture && w == texture_w && h == texture_h) return true;
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
  texture_w = texture ? w : 0;
  texture_h = texture ? h : 0;
  // Every pixel is opaque: the copy replaces what lies under it.
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  return texture != nullptr;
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
  if (window && make_renderer()) fit_texture();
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
  texture_w = texture_h = 0;
  lut_valid = false;
  shown_px.clear();
}

bool host_window_is_open() { return window != nullptr; }

int host_window_vsync_hz() { return vsync_hz; }

// One frame row onto k texture rows of k times its width, each pixel k x k.
static void scale_row(const uint8_t* src, uint8_t* out, size_t pitch, int k) {
  auto* row = reinterpret_cast<uint32_t*>(out);
  if (k == 1) {
    for (int x = 0; x < 640; ++x) row[x] = lut[src[x]];
    return;
  }
  if (k == 2) {
    // Both rows at once, each colour as one 64-bit store.
    auto* a = reinterpret_cast<uint64_t*>(out);
    auto* b = reinterpret_cast<uint64_t*>(out + pitch);
    for (int x = 0; x < 640; ++x) {
      uint64_t v = lut[src[x]] * 0x100000001ull;
      a[x] = v;
      b[x] = v;
    }
    return;
  }
  for (int x = 0; x < 640; ++x)
    for (int j = 0; j < k; ++j) row[x * k + j] = lut[src[x]];
  for (int j = 1; j < k; ++j) std::memcpy(out + size_t(j) * pitch, out, size_t(640 * k) * 4);
}

// The frame in the DAC's colours at w x h, into rows pitch bytes apart,
// each output pixel the frame pixel under its centre (nearest, as a
// renderer scales).
static void scale_frame(const uint8_t* px, uint8_t* out, size_t step, int w, int h) {
  int k = w / 640;
  if (w == 640 * k && h == 480 * k) {
    for (int y = 0; y < 480; ++y) scale_row(px + y * 640, out + size_t(y * k) * step, step, k);
    return;
  }
  column_of.resize(size_t(w));
  for (int x = 0; x < w; ++x) column_of[size_t(x)] = uint16_t((2 * x + 1) * 320 / w);
  const uint16_t* col = column_of.data();
  int last_row = -1;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = out + size_t(y) * step;
    int from = (2 * y + 1) * 240 / h;
    if (from == last_row) {
      std::memcpy(row, row - step, size_t(w) * 4);
      continue;
    }
    last_row = from;
    const uint8_t* src = px + from * 640;
    auto* dst = reinterpret_cast<uint32_t*>(row);
    for (int x = 0; x < w; ++x) dst[x] = lut[src[col[x]]];
  }
}

// Fills the texture with the frame at the texture's size.
static void fill_texture(const uint8_t* px) {
  void* pixels;
  int pitch;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
  scale_frame(px, static_cast<uint8_t*>(pixels), size_t(pitch), texture_w, texture_h);
  SDL_UnlockTexture(texture);
}

bool host_window_shown_rgb(std::vector<uint8_t>& rgb, int* w, int* h) {
  if (!texture || shown_px.empty()) return false;
  int ow, oh;
  SDL_Rect r = output_picture_rect(&ow, &oh);
  if (r.w < 1 || r.h < 1) return false;
  std::vector<uint32_t> xrgb(size_t(r.w) * size_t(r.h));
  scale_frame(shown_px.data(), reinterpret_cast<uint8_t*>(xrgb.data()), size_t(r.w) * 4, r.w, r.h);
  rgb.resize(xrgb.size() * 3);
  for (size_t i = 0; i < xrgb.size(); ++i) {
    rgb[3 * i] = uint8_t(xrgb[i] >> 16);
    rgb[3 * i + 1] = uint8_t(xrgb[i] >> 8);
    rgb[3 * i + 2] = uint8_t(xrgb[i]);
  }
  *w = r.w;
  *h = r.h;
  return true;
}

void host_window_redraw() {
  if (!texture) return;
  if (cpu_renderer) {
    int w = texture_w, h = texture_h;
    if (!fit_texture()) return;
    if ((w != texture_w || h != texture_h) && !shown_px.empty()) fill_texture(shown_px.data());
  }
  // The black around the picture when it does not fill the window; a
  // picture that fills it needs none.
  int ow, oh;
  SDL_Rect r = output_picture_rect(&ow, &oh);
  if (r.x > 0 || r.y > 0 || r.w < ow || r.h < oh) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }
  SDL_RenderCopy(renderer, texture, nullptr, &r);
  host_overlay_draw(renderer, r);
  SDL_RenderPresent(renderer);
}

void host_window_show(const uint8_t* px, const uint8_t* dac) {
  if (!texture) return;
  bool same_colours = lut_valid && std::memcmp(lut_dac, dac, sizeof lut_dac) == 0;
  if (!same_colours) {
    for (int i = 0; i < 256; ++i) {
      lut[i] = uint32_t(dac_level8(dac[i * 3])) << 16 | uint32_t(dac_level8(dac[i * 3 + 1])) << 8 |
               dac_level8(dac[i * 3 + 2]);
    }
    std::memcpy(lut_dac, dac, sizeof lut_dac);
    lut_valid = true;
  }
  constexpr size_t frame_bytes = 640 * 480;
  // A frame the same as the last one (a picture held by presenting it
  // again) is in the texture already.
  bool same = same_colours && shown_px.size() == frame_bytes && std::memcmp(shown_px.data(), px, frame_bytes) == 0;
  if (!same) {
    shown_px.assign(px, px + frame_bytes);
    if (cpu_renderer && !fit_texture()) return;
    fill_texture(px);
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
  if (!fullscreen) {
    int w, h;
    window_size(&w, &h);
    SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  host_window_redraw();
}

bool host_window_fullscreen() { return fullscreen; }

bool host_window_fit() { return fit; }

int host_window_scale() { return scale; }

void host_window_set_title(const std::string& title) {
  if (window) SDL_SetWindowTitle(window, title.c_str());
}
