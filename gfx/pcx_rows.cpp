// The PCX reader's fast row decoders. They take the codes of a row straight
// from the input buffer while it holds enough of them (eight bytes at a
// time, or sixty-four with SSE2), write runs as whole blocks into the row's
// slack, and leave the last bytes before a refill to the plain rule.
#include "gfx/pcx.h"
#include "gfx/pcx_rows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define PCX_SHUFFLE 1
#endif

namespace {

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

// A run code's length: 0 still writes one pixel.
inline uint32_t run_length(uint32_t code) { return (code & 0x3F) | ((code & 0x3F) == 0); }

// A row's decoding with the input's bytes cur[pos..end) held apart from it,
// so that they stay in registers.
struct cursor {
  const uint8_t* cur;
  size_t pos, end;
  uint8_t* out;
  int32_t x, xmax, runpix;
  size_t left() const { return end - pos; }
  bool done() const { return x > xmax; }
  void run(uint32_t code, uint8_t v) {
    const uint32_t n = run_length(code);
    fill_run(out + x, v, n);
    x += int32_t(n);
    runpix += int32_t(n);
  }
};

cursor open_row(const pcx_input& in, const pcx_row& row) {
  return {in.cur, in.pos, in.end, row.out, row.x, row.xmax, row.runpix};
}

void close_row(const cursor& c, pcx_input& in, pcx_row& row) {
  in.pos = c.pos;
  row.x = c.x;
  row.runpix = c.runpix;
}

// Eight bytes with sixteen at hand. In a row of mostly runs a run code
// first gets a branch of its own, so that the next code's place need not
// wait for this one's bytes; otherwise the single pixels before the first
// run code among the eight are taken at once (all eight land in the row,
// what follows overwrites the extra ones), then that run code with its
// value from the bytes already read. True when the row ends among the
// single pixels.
template <bool runny>
inline bool word_step(cursor& c) {
  uint64_t w, w2;
  std::memcpy(&w, c.cur + c.pos, 8);
  std::memcpy(&w2, c.cur + c.pos + 8, 8);
  const uint64_t runs = w & (w << 1) & 0x8080808080808080ULL;
  int32_t t = 0;
  if (!(runny && (runs & 0x80))) {
    std::memcpy(c.out + c.x, &w, 8);
    t = runs ? __builtin_ctzll(runs) >> 3 : 8;
    const int32_t room = c.xmax + 1 - c.x;
    if (t >= room) {
      c.x += room;
      c.pos += size_t(room);
      return true;
    }
    c.x += t;
    c.pos += size_t(t);
    if (t == 8) return false;
  }
  const uint32_t b = uint32_t(w >> (8 * t)) & 0x3F;
  const uint32_t v = t < 7 ? uint32_t(w >> (8 * t + 8)) & 0xFF : uint32_t(w2) & 0xFF;
  c.pos += 2;
  c.run(b, uint8_t(v));
  return false;
}

// The last bytes before the buffer's end: up to eight single pixels at
// once (the bytes before the first run code among the next eight, no
// further than the row's end; all eight land in the row), then one code,
// from the buffer while it holds two bytes, else by the rule through the
// input (the refill).
inline void tail_step(cursor& c, pcx_input& in, pcx_row& row) {
  if (c.left() >= 8) {
    uint64_t w;
    std::memcpy(&w, c.cur + c.pos, 8);
    std::memcpy(c.out + c.x, &w, 8);
    const uint64_t runs = w & (w << 1) & 0x8080808080808080ULL;
    int32_t t = runs ? __builtin_ctzll(runs) >> 3 : 8;
    if (t > c.xmax + 1 - c.x) t = c.xmax + 1 - c.x;
    c.x += t;
    c.pos += size_t(t);
    if (t == 8 || c.done()) return;
  }
  if (c.left() >= 2) {
    const uint32_t b = c.cur[c.pos++];
    // Most codes of a picture are single pixels; taken on their own, the
    // next code's read need not wait for this one's length.
    if (b < 0xC0) {
      c.out[c.x++] = uint8_t(b);
      return;
    }
    const uint32_t n = run_length(b);
    fill_run(c.out + c.x, c.cur[c.pos++], n);
    c.x += int32_t(n);
    return;
  }
  in.pos = c.pos;
  row.x = c.x;
  pcx_code(in, row);
  c.x = row.x;
  c.cur = in.cur;
  c.pos = in.pos;
  c.end = in.end;
}

// What a block of sixty-four bytes did: taken whole, ended the row, or was
// left (in part) to the eight-byte steps.
enum class block { taken, row_done, left };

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

// Singles q .. r - 1 of the block (up to 64 of them): all of the bytes land
// in the row, what follows overwrites the extra ones.
inline void copy_singles(uint8_t* out, const uint8_t* src, int32_t k) {
  std::memcpy(out, src, 16);
  if (k > 16) {
    std::memcpy(out + 16, src + 16, 16);
    std::memcpy(out + 32, src + 32, 16);
    std::memcpy(out + 48, src + 48, 16);
  }
}

// The next 64 bytes, with 128 at hand, their codes found at once, then
// taken as spans of single pixels, each copied as a block, between the
// runs. A row that ends in the block leaves the rest to the next row, which
// looks afresh from its first code.
inline block singles_block(cursor& c) {
  const uint8_t* const blk = c.cur + c.pos;
  uint64_t runs = run_codes(blk);
  uint32_t q = 0;  // the next code in the block
  block result = block::taken;
  while (q < 64) {
    const uint32_t r = runs ? uint32_t(__builtin_ctzll(runs)) : 64;
    const int32_t k = int32_t(r - q), room = c.xmax + 1 - c.x;
    copy_singles(c.out + c.x, blk + q, k);
    if (k >= room) {  // the row ends among them
      c.x += room;
      q += uint32_t(room);
      result = block::row_done;
      break;
    }
    c.x += k;
    if (r == 64) {
      q = 64;
      break;
    }
    // The run code at r and its value (byte 64 at most).
    runs &= runs - 1;
    q = r + 2;
    c.run(blk[r], blk[r + 1]);
    if (c.done()) {
      result = block::row_done;
      break;
    }
  }
  c.pos += q;
  return result;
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

// The pixels of each byte of the group g: cb marks its run codes, vb their
// values; before is the group before (for the code of a value in g's first
// byte).
__attribute__((target("ssse3"))) inline __m128i group_counts(__m128i g, __m128i before, uint32_t cb, uint32_t vb) {
  const __m128i ones = _mm_set1_epi8(1), low6 = _mm_set1_epi8(0x3F);
  // The byte before each: a value's count is that code's low six bits, 0
  // counting as 1.
  const __m128i prev = _mm_or_si128(_mm_slli_si128(g, 1), _mm_srli_si128(_mm_slli_si128(before, 8), 15));
  const __m128i count = _mm_max_epu8(_mm_and_si128(prev, low6), ones);
  const __m128i cm = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lanes.mask[cb]));
  const __m128i vm = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lanes.mask[vb]));
  // Pixels per byte: a run code none, its value the count, a single one.
  return _mm_or_si128(_mm_and_si128(vm, count), _mm_andnot_si128(_mm_or_si128(cm, vm), ones));
}

// A group of at most sixteen pixels whose counts are c: written at out by
// one shuffle of g.
__attribute__((target("ssse3"))) inline void shuffle_group(__m128i g, __m128i c, uint8_t* out) {
  const __m128i iota = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i three = _mm_set1_epi8(3), four = _mm_set1_epi8(4);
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
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(g, idx));
}

// A group of more than sixteen pixels (a longer run), byte by byte: a
// value's code is the byte before it; the block's first byte is a code.
// Returns the pixels written.
inline int32_t long_group(const uint8_t* grp, uint32_t cb, uint32_t vb, uint8_t* out) {
  int32_t x = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    if (cb >> i & 1) continue;
    if (vb >> i & 1) {
      const uint32_t n = run_length(grp[int(i) - 1]);
      fill_run(out + x, grp[i], n);
      x += int32_t(n);
    } else {
      out[x++] = grp[i];
    }
  }
  return x;
}

// Decodes one block of 64 bytes that starts with a code, codes its run codes
// as run_codes() finds them (with 128 bytes at hand), into out while the
// groups of eight bytes yield at most `room` pixels in all. A run code in
// the block's last byte is left to the next block, with its value. Returns
// the bytes taken (a group that does not fit is left whole, with the run
// code before it when its first byte is that code's value); `made` gets the
// pixels written.
__attribute__((target("ssse3"))) uint32_t shuffle_block(const uint8_t* blk, uint64_t codes, uint8_t* out,
                                                        int32_t room, int32_t& made) {
  const uint64_t values = codes << 1;
  int32_t x = 0;
  __m128i before = _mm_setzero_si128();
  for (uint32_t q = 0; q < 64; q += 8) {
    const __m128i g = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blk + q));
    const uint32_t cb = uint32_t(codes >> q) & 0xFF, vb = uint32_t(values >> q) & 0xFF;
    const __m128i c = group_counts(g, before, cb, vb);
    const int32_t total = _mm_cvtsi128_si32(_mm_sad_epu8(c, _mm_setzero_si128()));
    if (total > room - x) {
      made = x;
      return vb & 1 ? q - 1 : q;
    }
    before = g;
    if (total > 16) {
      x += long_group(blk + q, cb, vb, out + x);
      continue;
    }
    shuffle_group(g, c, out + x);
    x += total;
  }
  made = x;
  return codes >> 63 ? 63 : 64;
}

// Rows of mostly single pixels and short runs, 64 bytes at a time; what
// does not fit (the row's end, a longer run) is left to the eight-byte
// steps.
inline block shuffled_block(cursor& c) {
  int32_t made;
  const uint32_t taken = shuffle_block(c.cur + c.pos, run_codes(c.cur + c.pos), c.out + c.x, c.xmax + 1 - c.x, made);
  c.pos += taken;
  c.x += made;
  if (c.done()) return block::row_done;
  return taken >= 63 ? block::taken : block::left;
}

inline block fast_block(cursor& c) { return pcx_shuffle ? shuffled_block(c) : singles_block(c); }
#elif defined(__SSE2__)
inline block fast_block(cursor& c) { return singles_block(c); }
#else
inline block fast_block(cursor&) { return block::left; }
#endif

}  // namespace

#if defined(PCX_SHUFFLE)
bool pcx_shuffle = shuffle_available();
#else
bool pcx_shuffle = false;
#endif

void pcx_row_runs(pcx_input& in, pcx_row& row) {
  cursor c = open_row(in, row);
  while (!c.done()) {
    if (c.left() >= 16) {
      if (word_step<true>(c)) break;
      continue;
    }
    tail_step(c, in, row);
  }
  close_row(c, in, row);
}

void pcx_row_singles(pcx_input& in, pcx_row& row) {
  cursor c = open_row(in, row);
  while (!c.done()) {
    if (c.left() >= 128) {
      const block b = fast_block(c);
      if (b == block::row_done) break;
      if (b == block::taken) continue;
    }
    if (c.left() >= 16) {
      if (word_step<false>(c)) break;
      continue;
    }
    tail_step(c, in, row);
  }
  close_row(c, in, row);
}
