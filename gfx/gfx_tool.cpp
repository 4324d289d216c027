#include "gfx/gfx_tool.h"

#include "gfx/gfxengin.h"
#include "platform/system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct file_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

struct mem_free {
  void operator()(uint8_t* p) const { std::free(p); }
};
using mem_ptr = std::unique_ptr<uint8_t, mem_free>;

constexpr int PCX_HEADER = 128;
constexpr int PCX_BLOCK = 1024;
constexpr int PCX_PALETTE = 768;

[[noreturn]] void out_of_memory() {
  std::fputs("not enough mem!", stdout);
  sys_exit(1);
}

// The pixel data seen through the 1024-byte input buffer. A short read (the
// end of the file) leaves the rest of the buffer as the previous block had it,
// and every read after that leaves the whole buffer unchanged; the decoder
// sees exactly those bytes.
struct block_input {
  std::FILE* f;
  uint8_t* buf;
  int pos = 0;

  void refill() {
    std::fread(buf, 1, PCX_BLOCK, f);
    pos = 0;
  }
  uint8_t next() {
    uint8_t b = buf[pos++];
    if (pos == PCX_BLOCK) refill();
    return b;
  }
};

// Decodes rows 0..ymax of columns from 0 while x <= xmax into the draw
// window. Runs are not cut at the row end. Whatever the header says, only
// bytes of the draw page's memory (xsize * ysize + 16) are ever written.
void decode_pixels(block_input& in, int32_t xmax, int32_t ymax) {
  if (!DRAWP_ADR || DRAWP_XSIZE < 0 || DRAWP_YSIZE < 0) return;
  const int64_t xs = DRAWP_XSIZE;
  const int64_t limit = xs * DRAWP_YSIZE + 16;
  uint8_t* const page = DRAWP_ADR;
  // The window origin as an offset into the page (any origin is allowed).
  const int64_t origin = int64_t(reinterpret_cast<intptr_t>(DRAWP_WADR) - reinterpret_cast<intptr_t>(DRAWP_ADR));

  for (int32_t y = 0; y <= ymax; ++y) {
    const int64_t row = origin + y * xs;
    // Rows never move up the page: once a row starts past the page's memory
    // nothing more can land in it.
    if (row >= limit) return;
    // A run starting at x <= xmax ends before xmax + 64.
    const bool inside = row >= 0 && row + int64_t(xmax) + 64 <= limit;
    int32_t x = 0;
    while (x <= xmax) {
      uint8_t b = in.next();
      int32_t n = 1;
      uint8_t v = b;
      if (b >= 0xC0) {
        n = b & 0x3F;
        if (n == 0) n = 1;  // a run of length 0 still writes one pixel
        v = in.next();
      }
      if (inside) {
        if (n == 1)
          page[row + x] = v;
        else
          std::memset(page + row + x, v, size_t(n));
      } else {
        for (int32_t k = 0; k < n; ++k) {
          int64_t at = row + x + k;
          if (at >= 0 && at < limit) page[at] = v;
        }
      }
      x += n;
    }
  }
}

}  // namespace

int GFX_loadpcx(const char* filename, uint8_t* pal) {
  mem_ptr header(static_cast<uint8_t*>(std::malloc(PCX_HEADER)));
  mem_ptr input(static_cast<uint8_t*>(std::malloc(PCX_BLOCK)));
  if (!header || !input) out_of_memory();

  file_ptr f(std::fopen(filename, "rb"));
  if (!f) {
    std::fprintf(stderr, "Can't open %s\n", filename);
    sys_exit(1);
  }
  // A header cut short reads as zeros.
  std::memset(header.get(), 0, PCX_HEADER);
  std::fread(header.get(), 1, PCX_HEADER, f.get());
  const uint8_t* h = header.get();
  int32_t xmax = int16_t(uint16_t(h[8] | h[9] << 8));
  int32_t ymax = int16_t(uint16_t(h[10] | h[11] << 8));

  std::memset(input.get(), 0, PCX_BLOCK);
  block_input in{f.get(), input.get()};
  in.refill();
  decode_pixels(in, xmax, ymax);

  // The palette: the marker 12 at 769 bytes before the end, then 768 bytes of
  // 8-bit components. A file too short for it keeps the previous palette.
  if (std::fseek(f.get(), -(PCX_PALETTE + 1), SEEK_END) == 0 && std::fgetc(f.get()) == 12) {
    uint8_t p[PCX_PALETTE];
    if (std::fread(p, 1, PCX_PALETTE, f.get()) == PCX_PALETTE)
      for (int k = 0; k < PCX_PALETTE; ++k) pal[k] = uint8_t(p[k] >> 2);
  }
  return 0;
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
  if (!data) out_of_memory();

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

void GFX_pic256trans(uint8_t* dest, int w, int h, const uint8_t* data) {
  for (int r = 0; r < h; ++r) {
    int x = 0;
    while (x < w) {
      uint8_t code = *data++;
      int n = code & 0x7F;
      if (!(code & 0x80)) {
        std::memcpy(dest + x, data, size_t(n));
        data += n;
      }
      x += n;
    }
    dest += DRAWP_XSIZE;
  }
}
