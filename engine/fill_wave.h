// The wave filler's pixel rule over one row span: n pixels from px, the
// 16.16 values u and v at the first and advancing by du and dv (wrapping)
// from pixel to pixel, amp the horizontal amplitude times 65536. Every pixel
// of the span is written.
//
// The rule, per pixel with U = u >> 16 and V = v >> 16:
//   A = ((u * stab[U]) in 64 bits >> 16, low 32 bits) / 65536, truncating
//   B = (((V - amp) * ctab[V]) in 64 bits >> 16, low 32 bits) / 65536
//   pixel = texmap[(|A + V| * 256 + |B + U|) & 131071]
// The sums and products wrap in 32 bits; |INT32_MIN| stays INT32_MIN.
// QUIRK: texel 0 is drawn too (this filler has no transparency), and a
// column past 255 reads the start of the next row of texels, a row past 255
// the second texture: the wave's edges show those texels.
#pragma once
#include <cstdint>

#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/wrap32.h"

namespace fillwave {
using ::add32;
using ::sub32;
inline int32_t iabs(int32_t a) { return int32_t(a < 0 ? 0u - uint32_t(a) : uint32_t(a)); }

// One pixel of the rule. The filler's row values stay within 0 .. 256 << 16,
// so U and V index stab and ctab (361 entries) directly.
inline uint8_t pixel(int32_t u, int32_t v, int32_t amp) {
  const int32_t U = u >> 16, V = v >> 16;
  // Rows bend along a wave over the column, columns along one of the
  // amplitude over the row.
  const int32_t A = int32_t((int64_t(u) * stab[U]) >> 16) / 65536;
  const int32_t row = iabs(add32(A, V));
  const int32_t B = int32_t((int64_t(sub32(V, amp)) * ctab[V]) >> 16) / 65536;
  const int32_t column = iabs(add32(B, U));
  return texmap[uint32_t(add32(int32_t(uint32_t(row) * 256), column)) & (sizeof texmap - 1)];
}
}  // namespace fillwave

using wave_span_fn = void (*)(uint8_t* px, int32_t n, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t amp);

// One pixel at a time.
void wave_span_scalar(uint8_t* px, int32_t n, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t amp);
// Eight pixels at a time, lane for lane the scalar rule; only on a
// processor with AVX2.
void wave_span_avx2(uint8_t* px, int32_t n, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t amp);
bool wave_avx2_available();

// The one the filler calls: AVX2 where the processor has it, chosen at
// start-up.
extern wave_span_fn wave_span;
