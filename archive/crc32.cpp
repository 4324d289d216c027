// CRC-32 of the archive reader (reflected, polynomial 0xEDB88320, the CRC
// of zip and zlib): the byte table crctable, and crc_buf, which runs a block
// through the register crc. Headers are a few bytes; member data runs to
// megabytes and is checked on the way to its file, so long blocks go eight
// bytes a step through sliced tables, or 64 bytes a step with carry-less
// multiplication where the processor has it.
#include "archive/arj.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace arj {

uint32_t crctable[256];
uint32_t crc;

// crc_slice[k][i]: the register after byte i followed by k zero bytes, so
// that eight bytes enter the register with eight independent lookups.
// crc_slice[0] is crctable.
static uint32_t crc_slice[8][256];

void make_crctable() {
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t r = i;
    for (int j = 0; j < 8; j++) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
    crctable[i] = crc_slice[0][i] = r;
  }
  for (int k = 1; k < 8; k++)
    for (int i = 0; i < 256; i++) crc_slice[k][i] = (crc_slice[k - 1][i] >> 8) ^ crctable[crc_slice[k - 1][i] & 0xFF];
}

static uint32_t crc_bytes(uint32_t c, const uint8_t* b, size_t n) {
  while (n--) c = crctable[(c ^ *b++) & 0xFF] ^ (c >> 8);
  return c;
}

static uint32_t crc_sliced(uint32_t c, const uint8_t* b, size_t n) {
  for (; n >= 8; n -= 8, b += 8) {
    uint32_t lo = c ^ (uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    uint32_t hi = uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
    c = crc_slice[7][lo & 0xFF] ^ crc_slice[6][(lo >> 8) & 0xFF] ^ crc_slice[5][(lo >> 16) & 0xFF] ^
        crc_slice[4][lo >> 24] ^ crc_slice[3][hi & 0xFF] ^ crc_slice[2][(hi >> 8) & 0xFF] ^
        crc_slice[1][(hi >> 16) & 0xFF] ^ crc_slice[0][hi >> 24];
  }
  return crc_bytes(c, b, n);
}

#if defined(__x86_64__)
#define CLMUL [[gnu::target("pclmul,sse2")]]

CLMUL static inline __m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// A lane x folded across 16 bytes (k3k4) or 64 (k1k2) onto the data d.
CLMUL static inline __m128i fold(__m128i x, __m128i k, __m128i d) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), d);
}

// Folding with carry-less multiplication: four 128-bit lanes absorb 64
// bytes a step, are folded into one, and a Barrett reduction brings the
// remainder to 32 bits. The constants are the bit-reflected powers of x
// modulo the polynomial that move a lane across 64 bytes (k1, k2), across
// 16 (k3, k4) and from 64 bits to 32 (k5), and the polynomial with its
// Barrett quotient. n is a multiple of 16, at least 64.
CLMUL static uint32_t crc_folded(uint32_t c, const uint8_t* b, size_t n) {
  const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x1 = _mm_xor_si128(load(b), _mm_cvtsi32_si128(int(c)));
  __m128i x2 = load(b + 16), x3 = load(b + 32), x4 = load(b + 48);
  for (b += 64, n -= 64; n >= 64; b += 64, n -= 64) {
    x1 = fold(x1, k1k2, load(b));
    x2 = fold(x2, k1k2, load(b + 16));
    x3 = fold(x3, k1k2, load(b + 32));
    x4 = fold(x4, k1k2, load(b + 48));
  }
  x1 = fold(x1, k3k4, x2);
  x1 = fold(x1, k3k4, x3);
  x1 = fold(x1, k3k4, x4);
  for (; n >= 16; b += 16, n -= 16) x1 = fold(x1, k3k4, load(b));

  // 128 bits to 64, then to 32 (Barrett).
  __m128i x = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
  x = _mm_xor_si128(_mm_srli_si128(x, 4), _mm_clmulepi64_si128(_mm_and_si128(x, low32), k5, 0x00));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), poly, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
  x = _mm_xor_si128(x, t);
  return uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(x, 4)));
}

static bool have_clmul() {
  static const bool yes = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
  return yes;
}
#endif

void crc_buf(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  uint32_t c = crc;
#if defined(__x86_64__)
  if (n >= 256 && have_clmul()) {
    size_t m = n & ~size_t(15);
    c = crc_folded(c, b, m);
    b += m;
    n -= m;
  }
#endif
  crc = crc_sliced(c, b, n);
}

}  // namespace arj
