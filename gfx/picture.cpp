#include "gfx/picture.h"

#include "gfx/gfxengin.h"
#include "platform/run/exit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void GFX_out_of_memory() {
  // QUIRK: no line feed after the message (Texts.EveryMessageLetterForLetter).
  std::fputs("not enough mem!", stdout);
  sys_out_of_memory();
}

void GFX_grabpic256trans(picrec* pic, int x, int y, int w, int h) {
  pic->kind = 4;
  pic->flags = 0;
  pic->w = uint16_t(w);
  pic->h = uint16_t(h);
  pic->reserved1 = pic->reserved2 = 0;
  pic->reserved3 = pic->reserved4 = 0;
  pic->draw = GFX_pic256trans;
  size_t most = 2 * size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0);
  uint8_t* data = static_cast<uint8_t*>(std::malloc(most ? most : 1));
  if (!data) GFX_out_of_memory();

  uint8_t* out = data;
  for (int r = 0; r < h; ++r) {
    const uint8_t* src = DRAWP_WADR + intptr_t(y + r) * DRAWP_XSIZE + x;
    int start = 0;  // first pixel of the open run
    for (int c = 1; c <= w; ++c) {
      int n = c - start;
      bool open_skip = src[start] == 0;
      // The open run ends at the row's end, at a pixel of the other kind or
      // when it has reached 127 pixels.
      if (c < w && (src[c] == 0) == open_skip && n < 127) continue;
      if (open_skip) {
        *out++ = uint8_t(0x80 | n);
      } else {
        *out++ = uint8_t(n);
        std::memcpy(out, src + start, size_t(n));
        out += n;
      }
      start = c;
    }
  }
  pic->size = uint32_t(out - data);
  // Shrink to what was written; should that fail the larger block serves.
  if (uint8_t* shrunk = static_cast<uint8_t*>(std::realloc(data, pic->size ? pic->size : 1))) data = shrunk;
  pic->data = data;
}

void GFX_putpic(int x, int y, const picrec* pic) {
  pic->draw(DRAWP_WADR + intptr_t(y) * DRAWP_XSIZE + x, pic->w, pic->h, pic->data);
}

// n bytes (0 to 127) from src to dst, exactly those: runs of a glyph row are
// short, so two overlapping moves of a fixed size beat a call per run.
static inline void copy_run(uint8_t* dst, const uint8_t* src, int n) {
  uint64_t a, b;
  if (n >= 8) {
    if (n > 16) {
      std::memcpy(dst, src, size_t(n));
      return;
    }
    std::memcpy(&a, src, 8);
    std::memcpy(&b, src + n - 8, 8);
    std::memcpy(dst, &a, 8);
    std::memcpy(dst + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t c, d;
    std::memcpy(&c, src, 4);
    std::memcpy(&d, src + n - 4, 4);
    std::memcpy(dst, &c, 4);
    std::memcpy(dst + n - 4, &d, 4);
  } else if (n > 0) {
    dst[0] = src[0];
    dst[n / 2] = src[n / 2];
    dst[n - 1] = src[n - 1];
  }
}

void GFX_pic256trans(uint8_t* dest, int w, int h, const uint8_t* data) {
  for (int r = 0; r < h; ++r) {
    int x = 0;
    while (x < w) {
      uint8_t code = *data++;
      int n = code & 0x7F;
      if (!(code & 0x80)) {
        copy_run(dest + x, data, n);
        data += n;
      }
      x += n;
    }
    dest += DRAWP_XSIZE;
  }
}
