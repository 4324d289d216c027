#include "gfx/gfx_tool.h"

#include "gfx/gfxengin.h"
#include "platform/host/files.h"
#include "platform/run/exit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define PCX_SHUFFLE 1
#endif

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
  // QUIRK: no line feed after the message, as the reader always printed it.
  std::fputs("not enough mem!", stdout);
  sys_out_of_memory();
}

// QUIRK: a file shorter than YMax asks for is decoded on past its end from
// what the input buffer still holds. The pixel data as the reader has always
// seen it through its 1024-byte input
// buffer: the first block read into a cleared buffer, and a short read (the
// end of the file) leaving the rest of the buffer as the previous block had
// it; every read after that leaves the buffer unchanged, so past the end the
// decoder sees that last buffer over and over. The file is read in larger
// chunks, a multiple of the block, which show the same bytes: a short read
// into the chunk also leaves its rest as it was, so the block before the last
// one is still there when the end comes.
constexpr size_t PCX_CHUNK = 64 * PCX_BLOCK;

struct pcx_input {
  std::FILE* f;
  uint8_t* chunk;             // PCX_CHUNK bytes, its last block cleared before the first read
  const uint8_t* cur = nullptr;
  size_t pos = 0, end = 0;    // cur[pos..end) is still to be taken
  bool at_end = false;        // the file is used up; cur is last_block
  size_t tail_start = 0;      // where the stream goes on in last_block
  uint8_t last_block[PCX_BLOCK];

  void refill() {
    if (at_end) {
      cur = last_block;
      pos = tail_start;
      end = PCX_BLOCK;
      tail_start = 0;
      return;
    }
    size_t n = std::fread(chunk, 1, PCX_CHUNK, f);
    if (n < PCX_CHUNK) {
      // The 1024-byte buffer after the last read: the last block's bytes,
      // then the block before it behind them (the previous chunk's last block
      // when the last one opens this chunk).
      size_t b = n ? (n - 1) / PCX_BLOCK : 0, r = n - b * PCX_BLOCK;
      for (size_t i = 0; i < PCX_BLOCK; ++i)
        last_block[i] = chunk[i < r ? b * PCX_BLOCK + i : (b * PCX_BLOCK + i + PCX_CHUNK - PCX_BLOCK) % PCX_CHUNK];
      at_end = true;
      tail_start = r % PCX_BLOCK;
      if (n == 0) {
        refill();
        return;
      }
    }
    cur = chunk;
    pos = 0;
    end = n;
  }
  uint8_t next() {
    if (pos == end) refill();
    return cur[pos++];
  }
};

// Sixteen copies of v at p (p may be unaligned).
inline void fill16(uint8_t* p, uint8_t v) {
  uint64_t w = v * 0x0101010101010101ULL;
  std::memcpy(p, &w, 8);
  std::memcpy(p + 8, &w, 8);
}

// A run of n pixels (1 to 63) of value v at p: whole blocks of sixteen,
// which the row buffer's slack behind the row takes.
inline void fill_run(uint8_t* p, uint8_t v, uint32_t n) {
  fill16(p, v);
  if (n > 16) {
    fill16(p + 16, v);
    fill16(p + 32, v);
    fill16(p + 48, v);
  }
}

#if defined(__SSE2__)
// The run codes among 64 bytes of pixel data whose first byte starts a code:
// bit i is set when byte i is a run code (its top two bits set) and not the
// value of the run code before it. Every series of such bytes begins with a
// code (a single pixel or a run's value is always followed by one), so the
// codes of a series are its bytes at even distance from its start; the carry
// of an addition marks the series that start on odd bytes.
inline uint64_t run_codes(const uint8_t* p) {
  const __m128i top = _mm_set1_epi8(char(0xC0));
  uint64_t h = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    h |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(b, top), top)))) << (16 * k);
  }
  const uint64_t even = 0x5555555555555555ULL, odd = ~even;
  const uint64_t starts = h & ~(h << 1);
  const uint64_t odd_series = ((h + (starts & odd)) ^ h) & h;
  return h & ((odd_series & odd) | (~odd_series & even));
}
#endif

#if defined(PCX_SHUFFLE)
// Eight bytes of codes at a time with a byte shuffle (SSSE3): each byte's
// pixel count (a run code 0, its value the run's length, a single pixel 1),
// their running sums, and from those, for each of up to sixteen pixels, the
// byte it comes from.

// lane_mask[m]: 0xFF in the bytes whose bit is set in m.
struct lane_table {
  alignas(16) uint8_t mask[256][8];
  lane_table() {
    for (int m = 0; m < 256; ++m)
      for (int i = 0; i < 8; ++i) mask[m][i] = m >> i & 1 ? 0xFF : 0;
  }
};
const lane_table lanes;

bool shuffle_available() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3");
}

// Decodes one block of 64 bytes that starts with a code, codes its run codes
// as run_codes() finds them (with 128 bytes at hand), into out while the
// groups of eight bytes yield at most `room` pixels in all; a group of more
// than sixteen is taken byte by byte. A run code in the block's last byte is
// left to the next block, with its value. Returns the bytes taken (a group
// that does not fit is left whole, with the run code before it when its
// first byte is that code's value); `made` gets the pixels written.
__attribute__((target("ssse3"))) uint32_t shuffle_block(const uint8_t* blk, uint64_t codes, uint8_t* out,
                                                        int32_t room, int32_t& made) {
  const __m128i ones = _mm_set1_epi8(1), low6 = _mm_set1_epi8(0x3F);
  const __m128i iota = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i three = _mm_set1_epi8(3), four = _mm_set1_epi8(4);
  const uint64_t values = codes << 1;
  int32_t x = 0;
  __m128i before = _mm_setzero_si128();  // the group before, for its last byte
  for (uint32_t q = 0; q < 64; q += 8) {
    const __m128i g = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blk + q));
    const uint32_t cb = uint32_t(codes >> q) & 0xFF, vb = uint32_t(values >> q) & 0xFF;
    // The byte before each: a value's count is that code's low six bits, 0
    // counting as 1.
    const __m128i prev = _mm_or_si128(_mm_slli_si128(g, 1), _mm_srli_si128(_mm_slli_si128(before, 8), 15));
    const __m128i count = _mm_max_epu8(_mm_and_si128(prev, low6), ones);
    const __m128i cm = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lanes.mask[cb]));
    const __m128i vm = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lanes.mask[vb]));
    // Pixels per byte: a run code none, its value the count, a single one.
    const __m128i c = _mm_or_si128(_mm_and_si128(vm, count), _mm_andnot_si128(_mm_or_si128(cm, vm), ones));
    const int32_t total = _mm_cvtsi128_si32(_mm_sad_epu8(c, _mm_setzero_si128()));
    if (total > room - x) {
      made = x;
      return vb & 1 ? q - 1 : q;
    }
    before = g;
    if (total > 16) {
      // A longer run: the group byte by byte (a value's code is the byte
      // before it; the block's first byte is a code).
      for (uint32_t i = 0; i < 8; ++i) {
        const uint8_t b = blk[q + i];
        if (cb >> i & 1) continue;
        if (vb >> i & 1) {
          const uint32_t n = (blk[q + i - 1] & 0x3Fu) | ((blk[q + i - 1] & 0x3Fu) == 0);
          fill_run(out + x, b, n);
          x += int32_t(n);
        } else {
          out[x++] = b;
        }
      }
      continue;
    }
    // Running sums: e[i] is where the pixels of byte i end.
    __m128i e = _mm_add_epi8(c, _mm_slli_si128(c, 1));
    e = _mm_add_epi8(e, _mm_slli_si128(e, 2));
    e = _mm_add_epi8(e, _mm_slli_si128(e, 4));
    // Pixel j comes from the byte i with e[i - 1] <= j < e[i]: the number
    // of bytes whose pixels end at or before j (all sums are at most 16).
    // The sums never fall, so that number is 4 or more exactly when e[3] <= j,
    // and then counts on over e[4] .. e[7], else over e[0] .. e[3]: one
    // probe, then four side by side.
    const __m128i half = _mm_andnot_si128(_mm_cmpgt_epi8(_mm_shuffle_epi8(e, three), iota), four);
    __m128i over[4];
    for (int t = 0; t < 4; ++t)
      over[t] = _mm_cmpgt_epi8(_mm_shuffle_epi8(e, _mm_add_epi8(half, _mm_set1_epi8(char(t)))), iota);
    const __m128i idx =
        _mm_add_epi8(_mm_add_epi8(half, four), _mm_add_epi8(_mm_add_epi8(over[0], over[1]), _mm_add_epi8(over[2], over[3])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_shuffle_epi8(g, idx));
    x += total;
  }
  made = x;
  return codes >> 63 ? 63 : 64;
}
#endif

// Decodes rows 0..ymax of columns from 0 while x <= xmax into the draw
// window. QUIRK: runs are not cut at the row end (their pixels land right of
// the picture and the next row starts with the next byte), and bytes per
// line is not read, so a padding byte is the next row's first pixel: every
// file decodes to the pixels it always did. Whatever the header says, only
// bytes of the draw page's memory (xsize * ysize + 16) are ever written.
//
// Each row is decoded into row_buf first, where every code may write a few
// bytes past its run (they are overwritten by the next code or never copied),
// and then its written pixels are copied into the page. row_buf holds
// xmax + 1 + 63 pixels and 64 bytes of slack.
void decode_pixels(pcx_input& in, int32_t xmax, int32_t ymax, uint8_t* row_buf) {
  if (!DRAWP_ADR || DRAWP_XSIZE < 0 || DRAWP_YSIZE < 0) return;
  const int64_t xs = DRAWP_XSIZE;
  const int64_t limit = xs * DRAWP_YSIZE + 16;
  uint8_t* const page = DRAWP_ADR;
  // The window origin as an offset into the page (any origin is allowed).
  const int64_t origin = int64_t(reinterpret_cast<intptr_t>(DRAWP_WADR) - reinterpret_cast<intptr_t>(DRAWP_ADR));

  // Whether the row before was mostly runs: a run code first then gets the
  // branch of its own; in rows of mostly single pixels that branch would only
  // be mispredicted.
  bool runny = true;
  for (int32_t y = 0; y <= ymax; ++y) {
    const int64_t row = origin + y * xs;
    // Rows never move up the page: once a row starts past the page's memory
    // nothing more can land in it.
    if (row >= limit) return;
    int32_t x = 0;
    const uint8_t* cur = in.cur;
    size_t pos = in.pos, end = in.end;
    int32_t runpix = 0;  // pixels of the row written by runs (common case)
    while (x <= xmax) {
      uint32_t b, v;
#if defined(__SSE2__)
      // In a row of mostly single pixels, with 128 bytes at hand: the codes
      // of the next 64 bytes found at once, then taken as spans of single pixels, each
      // copied as a block, between the runs. A row that ends in the block
      // leaves the rest to the next row, which looks afresh from its first
      // code.
#if defined(PCX_SHUFFLE)
      // Rows of mostly single pixels and short runs, 64 bytes at a time;
      // what does not fit (the row's end, a longer run) goes on below.
      if (!runny && pcx_shuffle && end - pos >= 128) {
        int32_t made;
        const uint32_t taken = shuffle_block(cur + pos, run_codes(cur + pos), row_buf + x, xmax + 1 - x, made);
        pos += taken;
        x += made;
        if (x > xmax) break;
        if (taken >= 63) continue;
      } else
#endif
      if (!runny && end - pos >= 128) {
        const uint8_t* const blk = cur + pos;
        uint64_t runs = run_codes(blk);
        uint32_t q = 0;  // the next code in the block
        bool row_done = false;
        while (q < 64) {
          const uint32_t r = runs ? uint32_t(__builtin_ctzll(runs)) : 64;
          // Singles q .. r - 1 (up to 64 of them; all 64 bytes land in
          // row_buf, what follows overwrites the extra ones).
          const int32_t k = int32_t(r - q), room = xmax + 1 - x;
          std::memcpy(row_buf + x, blk + q, 16);
          if (k > 16) {
            std::memcpy(row_buf + x + 16, blk + q + 16, 16);
            std::memcpy(row_buf + x + 32, blk + q + 32, 16);
            std::memcpy(row_buf + x + 48, blk + q + 48, 16);
          }
          if (k >= room) {  // the row ends among them
            x += room;
            q += uint32_t(room);
            row_done = true;
            break;
          }
          x += k;
          if (r == 64) {
            q = 64;
            break;
          }
          // The run code at r and its value (byte 64 at most).
          b = blk[r] & 0x3Fu;
          v = blk[r + 1];
          runs &= runs - 1;
          q = r + 2;
          // A run of length 0 still writes one pixel.
          const uint32_t n = b | (b == 0);
          fill_run(row_buf + x, uint8_t(v), n);
          x += int32_t(n);
          runpix += int32_t(n);
          if (x > xmax) {
            row_done = true;
            break;
          }
        }
        pos += q;
        if (row_done) break;
        continue;
      }
#endif
      // Otherwise, with sixteen bytes at hand. In a row of mostly runs
      // a run code first gets a branch of its own, so that the next code's
      // place need not wait for this one's bytes; otherwise the single
      // pixels before the first run code among the next eight are taken at
      // once (all eight land in row_buf, what follows overwrites the extra
      // ones), then that run code with its value from the bytes already read.
      if (end - pos >= 16) {
        uint64_t w, w2;
        std::memcpy(&w, cur + pos, 8);
        std::memcpy(&w2, cur + pos + 8, 8);
        const uint64_t runs = w & (w << 1) & 0x8080808080808080ULL;
        int32_t t = 0;
        if (!(runny && (runs & 0x80))) {
          std::memcpy(row_buf + x, &w, 8);
          t = runs ? __builtin_ctzll(runs) >> 3 : 8;
          const int32_t room = xmax + 1 - x;
          if (t >= room) {  // the row ends among these single pixels
            x += room;
            pos += size_t(room);
            break;
          }
          x += t;
          pos += size_t(t);
          if (t == 8) continue;
        }
        b = uint32_t(w >> (8 * t)) & 0x3F;
        v = t < 7 ? uint32_t(w >> (8 * t + 8)) & 0xFF : uint32_t(w2) & 0xFF;
        pos += 2;
        // A run of length 0 still writes one pixel.
        const uint32_t n = b | (b == 0);
        fill_run(row_buf + x, uint8_t(v), n);
        x += int32_t(n);
        runpix += int32_t(n);
        continue;
      }
      // Up to eight single pixels at once: the bytes before the first run
      // code among the next eight, no further than the row's end. All eight
      // land in row_buf; the codes that follow overwrite the extra ones.
      if (end - pos >= 8) {
        uint64_t w;
        std::memcpy(&w, cur + pos, 8);
        std::memcpy(row_buf + x, &w, 8);
        uint64_t runs = w & (w << 1) & 0x8080808080808080ULL;
        int32_t t = runs ? __builtin_ctzll(runs) >> 3 : 8;
        if (t > xmax + 1 - x) t = xmax + 1 - x;
        x += t;
        pos += size_t(t);
        if (t == 8 || x > xmax) continue;
      }
      if (end - pos >= 2) {
        b = cur[pos++];
        // Most codes of a picture are single pixels; taken on their own, the
        // next code's read need not wait for this one's length.
        if (b < 0xC0) {
          row_buf[x++] = uint8_t(b);
          continue;
        }
        v = cur[pos++];
      } else {
        in.pos = pos;
        b = in.next();
        v = b >= 0xC0 ? in.next() : b;
        cur = in.cur;
        pos = in.pos;
        end = in.end;
        if (b < 0xC0) {
          row_buf[x++] = uint8_t(b);
          continue;
        }
      }
      // A run of length 0 still writes one pixel.
      uint32_t n = (b & 0x3F) | ((b & 0x3F) == 0);
      fill_run(row_buf + x, uint8_t(v), n);
      x += int32_t(n);
    }
    in.pos = pos;
    runny = runpix * 2 > x;
    // Columns 0 .. x - 1 were written; copy the part inside the page.
    int64_t from = row < 0 ? -row : 0, to = row + x <= limit ? x : limit - row;
    if (from < to) std::memcpy(page + row + from, row_buf + from, size_t(to - from));
  }
}

}  // namespace

#if defined(PCX_SHUFFLE)
bool pcx_shuffle = shuffle_available();
#else
bool pcx_shuffle = false;
#endif

int GFX_loadpcx(const char* filename, uint8_t* pal) {
  mem_ptr header(static_cast<uint8_t*>(std::malloc(PCX_HEADER)));
  mem_ptr input(static_cast<uint8_t*>(std::malloc(PCX_CHUNK)));
  if (!header || !input) out_of_memory();

  file_ptr f(sys_open_data(filename));
  if (!f) {
    std::fprintf(stderr, "Can't open %s\n", filename);
    sys_exit(1);
  }
  // A header cut short reads as zeros.
  std::memset(header.get(), 0, PCX_HEADER);
  std::fread(header.get(), 1, PCX_HEADER, f.get());
  const uint8_t* h = header.get();
  // QUIRK: only XMax and YMax count; XMin and YMin are taken as 0 and every
  // other field (version, encoding, planes, bytes per line) is ignored.
  int32_t xmax = int16_t(uint16_t(h[8] | h[9] << 8));
  int32_t ymax = int16_t(uint16_t(h[10] | h[11] << 8));

  // The cleared buffer shows only where the first read was short: as the
  // block before the last one, which the chunk keeps at its end.
  std::memset(input.get() + PCX_CHUNK - PCX_BLOCK, 0, PCX_BLOCK);
  pcx_input in{f.get(), input.get(), nullptr, 0, 0, false, 0, {}};
  in.refill();
  if (xmax >= 0 && ymax >= 0) {
    mem_ptr row_buf(static_cast<uint8_t*>(std::malloc(size_t(xmax) + 1 + 63 + 64)));
    if (!row_buf) out_of_memory();
    decode_pixels(in, xmax, ymax, row_buf.get());
  }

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
