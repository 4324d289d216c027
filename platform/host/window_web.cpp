// The browser host's screen (in place of window.cpp): the page's canvas,
// drawn through its 2-D context. The frame goes to the page as 640 x 480
// RGBA pixels in the DAC's colours; the page places and scales it (whole
// multiples exactly, other sizes sharp), goes fullscreen and switches the
// scaling. A 2-D canvas costs a fraction of a WebGL renderer where WebGL is
// drawn by the processor (no graphics card), and a browser with a graphics
// card composites it there anyway.
//
// The SDL window is kept without a renderer: SDL's browser backend takes
// the page's keys for it.
#include "platform/host/window.h"
#include "platform/host/colour.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstring>
#include <string>
#include <vector>

// The frame's pixels that changed since the last one lie in the rectangle
// x, y, w, h: only that part is drawn again, so that the page and the
// browser's compositor copy and scale only what changed (in the 3-D parts
// a sixth of the frame or less).
EM_JS(void, page_draw, (const uint8_t* rgba, int x, int y, int w, int h), {
  if (Module["pageDraw"]) Module["pageDraw"](HEAPU8.subarray(rgba, rgba + 640 * 480 * 4), x, y, w, h);
});
EM_JS(void, page_redraw, (), {
  if (Module["pageRedraw"]) Module["pageRedraw"]();
});
EM_JS(void, page_toggle_fullscreen, (), {
  if (Module["pageToggleFullscreen"]) Module["pageToggleFullscreen"]();
});
EM_JS(void, page_toggle_fit, (), {
  if (Module["pageToggleFit"]) Module["pageToggleFit"]();
});
// The page's modes: bit 0 fullscreen, bit 1 fit scaling; bits 8 on the
// whole multiple the picture has (or would have) on the page.
EM_JS(int, page_modes, (), {
  return Module["pageModes"] ? Module["pageModes"]() : 2 | 1 << 8;
});
EM_JS(void, page_title, (const char* title), {
  document.title = UTF8ToString(title);
});

static bool video_started = false;
static SDL_Window* window = nullptr;
static uint8_t lut_dac[768];
static uint32_t lut[256];  // RGBA in memory order, opaque
static bool lut_valid = false;
static std::vector<uint8_t> shown_px;
static std::vector<uint32_t> rgba;

bool host_video_start() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  video_started = true;
  return true;
}

void host_video_stop() {
  host_window_close();
  if (video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_started = false;
}

bool host_video_started() { return video_started; }

// The page decides the size and the mode; the configuration's scale and
// fit are its business (the command line the page passes asks for none).
bool host_window_open(const host_window_config&) {
  if (window) return true;
  window = SDL_CreateWindow("Quillon", 0, 0, 640, 480, 0);
  if (!window) return false;
  rgba.assign(640 * 480, 0);
  return true;
}

void host_window_close() {
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  lut_valid = false;
  shown_px.clear();
}

bool host_window_is_open() { return window != nullptr; }

// The page draws on the browser's own refresh.
int host_window_vsync_hz() { return 0; }

void host_window_redraw() {
  if (window) page_redraw();
}

// The smallest rectangle [x0, x1) x [y0, y1) holding every pixel that
// differs between two frames (empty, y0 == y1, when none does).
static void changed_rect(const uint8_t* was, const uint8_t* now, int* x0, int* y0, int* x1, int* y1) {
  int top = 0, bottom = 480;
  while (top < bottom && std::memcmp(was + top * 640, now + top * 640, 640) == 0) ++top;
  while (bottom > top && std::memcmp(was + (bottom - 1) * 640, now + (bottom - 1) * 640, 640) == 0) --bottom;
  int left = 640, right = 0;
  for (int y = top; y < bottom; ++y) {
    const uint8_t* a = was + y * 640;
    const uint8_t* b = now + y * 640;
    int l = 0, r = 640;
    while (l < left && a[l] == b[l]) ++l;
    while (r > right && r > l && a[r - 1] == b[r - 1]) --r;
    if (l < left) left = l;
    if (r > right) right = r;
  }
  if (top == bottom) left = right = 0;
  *x0 = left, *y0 = top, *x1 = right, *y1 = bottom;
}

void host_window_show(const uint8_t* px, const uint8_t* dac) {
  if (!window) return;
  bool same_colours = lut_valid && std::memcmp(lut_dac, dac, sizeof lut_dac) == 0;
  if (!same_colours) {
    for (int i = 0; i < 256; ++i)
      lut[i] = 0xFF000000u | uint32_t(dac_level8(dac[i * 3 + 2])) << 16 | uint32_t(dac_level8(dac[i * 3 + 1])) << 8 |
               dac_level8(dac[i * 3]);
    std::memcpy(lut_dac, dac, sizeof lut_dac);
    lut_valid = true;
  }
  constexpr size_t frame_bytes = 640 * 480;
  int x0 = 0, y0 = 0, x1 = 640, y1 = 480;
  if (same_colours && shown_px.size() == frame_bytes) {
    changed_rect(shown_px.data(), px, &x0, &y0, &x1, &y1);
    // A frame presented again (a picture held) is on the canvas already.
    if (y0 == y1) return;
  }
  shown_px.assign(px, px + frame_bytes);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) rgba[size_t(y * 640 + x)] = lut[px[y * 640 + x]];
  page_draw(reinterpret_cast<const uint8_t*>(rgba.data()), x0, y0, x1 - x0, y1 - y0);
}

void host_window_toggle_fullscreen() {
  if (window) page_toggle_fullscreen();
}

void host_window_toggle_fit() {
  if (window) page_toggle_fit();
}

// A key from the page's own controls (its touch buttons), as if typed: an
// SDL key event that the host's events take like any other.
extern "C" EMSCRIPTEN_KEEPALIVE void page_key(int scancode, int press) {
  if (!window) return;
  SDL_Event e{};
  e.type = press ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = SDL_GetWindowID(window);
  e.key.state = press ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = SDL_Scancode(scancode);
  e.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
  SDL_PushEvent(&e);
}

bool host_window_fullscreen() { return window && (page_modes() & 1) != 0; }

bool host_window_fit() { return (page_modes() & 2) != 0; }

int host_window_scale() { return page_modes() >> 8; }

void host_window_set_title(const std::string& title) { page_title(title.c_str()); }

// The picture as the page shows it is the browser's to scale: what the page
// has is the frame in its colours, at its own size.
bool host_window_shown_rgb(std::vector<uint8_t>& out, int* w, int* h) {
  if (!window || shown_px.empty()) return false;
  out.resize(size_t(640 * 480 * 3));
  for (size_t i = 0; i < size_t(640 * 480); ++i) {
    uint32_t c = rgba[i];
    out[i * 3] = uint8_t(c), out[i * 3 + 1] = uint8_t(c >> 8), out[i * 3 + 2] = uint8_t(c >> 16);
  }
  *w = 640;
  *h = 480;
  return true;
}
