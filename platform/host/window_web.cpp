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

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// The frame's pixels that changed since the last one lie in the rectangle
// x, y, w, h: only that part is drawn again, so that the page and the
// browser's compositor copy and scale only what changed (in the 3-D parts
// a sixth of the frame or less). Its RGBA pixels lie row after row at
// `rgba`, where the page reads them.
EM_JS(void, page_draw, (const uint8_t* rgba, int x, int y, int w, int h), {
  if (Module["pageDraw"]) Module["pageDraw"](rgba, x, y, w, h);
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
static std::vector<uint8_t> shown_px;  // the frame on the page, in lut's colours
static std::vector<uint32_t> rect_rgba;  // the changed rectangle for the page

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
  rect_rgba.assign(640 * 480, 0);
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

// Where two rows of n bytes first differ from the left (n when they do
// not), and up to where from the right (0 when they do not), compared
// eight bytes at a time: the byte loops of the C library cost more than
// the rest of a presentation.
static int first_diff(const uint8_t* a, const uint8_t* b, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t u, v;
    std::memcpy(&u, a + i, 8);
    std::memcpy(&v, b + i, 8);
    if (u != v) return i + __builtin_ctzll(u ^ v) / 8;  // little-endian
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}
static int last_diff(const uint8_t* a, const uint8_t* b, int n) {
  int i = n;
  for (; i >= 8; i -= 8) {
    uint64_t u, v;
    std::memcpy(&u, a + i - 8, 8);
    std::memcpy(&v, b + i - 8, 8);
    if (u != v) return i - __builtin_clzll(u ^ v) / 8;
  }
  while (i > 0 && a[i - 1] == b[i - 1]) --i;
  return i;
}

// The smallest rectangle [x0, x1) x [y0, y1) holding every pixel that
// differs between two frames (empty, y0 == y1, when none does).
static void changed_rect(const uint8_t* was, const uint8_t* now, int* x0, int* y0, int* x1, int* y1) {
  int top = 0, bottom = 480;
  while (top < bottom && first_diff(was + top * 640, now + top * 640, 640) == 640) ++top;
  while (bottom > top && first_diff(was + (bottom - 1) * 640, now + (bottom - 1) * 640, 640) == 640) --bottom;
  int left = 640, right = 0;
  for (int y = top; y < bottom; ++y) {
    const uint8_t* a = was + y * 640;
    const uint8_t* b = now + y * 640;
    // Only what lies outside the columns found so far is looked at.
    left = std::min(left, first_diff(a, b, left));
    right = std::max(right, right + last_diff(a + right, b + right, 640 - right));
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
  } else {
    shown_px.resize(frame_bytes);
  }
  // Outside the rectangle the frame is what the page has already.
  const int w = x1 - x0;
  uint32_t* out = rect_rgba.data();
  for (int y = y0; y < y1; ++y) {
    const uint8_t* row = px + y * 640 + x0;
    std::memcpy(shown_px.data() + y * 640 + x0, row, size_t(w));
    for (int x = 0; x < w; ++x) *out++ = lut[row[x]];
  }
  page_draw(reinterpret_cast<const uint8_t*>(rect_rgba.data()), x0, y0, w, y1 - y0);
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
    uint32_t c = lut[shown_px[i]];
    out[i * 3] = uint8_t(c), out[i * 3 + 1] = uint8_t(c >> 8), out[i * 3 + 2] = uint8_t(c >> 16);
  }
  *w = 640;
  *h = 480;
  return true;
}
