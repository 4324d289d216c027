// The wave rule eight pixels at a time: integer lanes that do exactly the
// scalar rule's operations (engine/fill_wave.h), the 64-bit products as two
// multiplies of the even and the odd lanes.
// Only x86 has these lanes; elsewhere (wasm) the scalar rule runs alone.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cstring>

#include "engine/fill_wave.h"

#define AVX2 __attribute__((target("avx2")))

// The low 32 bits of (a * b) >> 16, the product of the signed lanes in 64
// bits: bits 16 .. 47 of the product, whichever way the shift fills.
AVX2 static inline __m256i mul_shr16(__m256i a, __m256i b) {
  const __m256i even = _mm256_srli_epi64(_mm256_mul_epi32(a, b), 16);
  const __m256i odd = _mm256_slli_epi64(_mm256_mul_epi32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32)), 16);
  return _mm256_blend_epi32(even, odd, 0xAA);
}

// x / 65536 truncating toward zero: a negative x is biased by 65535 first.
AVX2 static inline __m256i div65536(__m256i x) {
  const __m256i bias = _mm256_srli_epi32(_mm256_srai_epi32(x, 31), 16);
  return _mm256_srai_epi32(_mm256_add_epi32(x, bias), 16);
}

AVX2 void wave_span_avx2(uint8_t* px, int32_t n, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t amp) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lane, _mm256_set1_epi32(du)));
  __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dv)));
  const __m256i du8 = _mm256_set1_epi32(int32_t(uint32_t(du) * 8)), dv8 = _mm256_set1_epi32(int32_t(uint32_t(dv) * 8));
  const __m256i vamp = _mm256_set1_epi32(amp), mask = _mm256_set1_epi32(sizeof texmap - 1);
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i U = _mm256_srai_epi32(uu, 16), V = _mm256_srai_epi32(vv, 16);
    const __m256i s = _mm256_i32gather_epi32(stab, U, 4), c = _mm256_i32gather_epi32(ctab, V, 4);
    const __m256i A = div65536(mul_shr16(uu, s));
    const __m256i row = _mm256_abs_epi32(_mm256_add_epi32(A, V));
    const __m256i B = div65536(mul_shr16(_mm256_sub_epi32(V, vamp), c));
    const __m256i column = _mm256_abs_epi32(_mm256_add_epi32(B, U));
    const __m256i at = _mm256_and_si256(_mm256_add_epi32(_mm256_slli_epi32(row, 8), column), mask);
    alignas(32) uint32_t idx[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(idx), at);
    uint8_t out[8];
    for (int k = 0; k < 8; ++k) out[k] = texmap[idx[k]];
    std::memcpy(px + i, out, 8);
    uu = _mm256_add_epi32(uu, du8);
    vv = _mm256_add_epi32(vv, dv8);
  }
  const int32_t done = i;
  wave_span_scalar(px + done, n - done, int32_t(uint32_t(u) + uint32_t(du) * uint32_t(done)),
                   int32_t(uint32_t(v) + uint32_t(dv) * uint32_t(done)), du, dv, amp);
}
#endif
