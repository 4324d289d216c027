/*
 * Runs the wave rule pixel by pixel and picks the span routine the filler calls.
 */
#include "engine/fill_wave.h"

#include "engine/cpu.h"

void wave_span_scalar(uint8_t* px, int32_t n, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t amp) {
  for (int32_t i = 0; i < n; ++i) {
    px[i] = fillwave::pixel(u, v, amp);
    u = fillwave::add32(u, du);
    v = fillwave::add32(v, dv);
  }
}

bool wave_avx2_available() { return cpu_avx2(); }

#if defined(__x86_64__) || defined(__i386__)
// Set by dynamic initialisation: static initialisers that run earlier may still find it null.
wave_span_fn wave_span = wave_avx2_available() ? wave_span_avx2 : wave_span_scalar;
#else
wave_span_fn wave_span = wave_span_scalar;
#endif
