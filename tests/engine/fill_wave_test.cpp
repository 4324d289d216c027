// The wave rule's AVX2 span against the scalar one: the same bytes for
// random spans of every length, over the filler's own range of values and
// over values whose products wrap, and nothing written beyond the span.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/fill.h"
#include "engine/fill_wave.h"
#include "tests/engine/page.h"

namespace {

// The AVX2 span exists on x86 only; elsewhere the scalar rule is all there is.
#if defined(__x86_64__) || defined(__i386__)
TEST(WaveSpan, Avx2MatchesScalarLaneForLane) {
  if (!wave_avx2_available()) GTEST_SKIP() << "no AVX2 on this processor";
  enginetest::init_page();  // the wave tables
  std::vector<uint8_t> saved(std::begin(texmap), std::end(texmap));
  std::mt19937 rng(7);
  for (auto& b : texmap) b = uint8_t(rng());
  auto any = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  constexpr int guard = 16;
  for (int k = 0; k < 200000; ++k) {
    const int32_t n = any(0, 70);
    // Start and end inside 0 .. 255 << 16, as the filler's rows are.
    const int32_t u0 = any(0, 256 << 16), u1 = any(0, 256 << 16), v0 = any(0, 256 << 16), v1 = any(0, 256 << 16);
    const int32_t du = n > 1 ? (u1 - u0) / (n - 1) : any(-65536, 65536);
    const int32_t dv = n > 1 ? (v1 - v0) / (n - 1) : any(-65536, 65536);
    // The show's amplitudes, and any 32-bit value (the products wrap).
    const int32_t amp = k % 2 ? int32_t(uint32_t(any(-160, 160)) * 65536u) : int32_t(rng());
    std::vector<uint8_t> a(n + 2 * guard, 0xAA), b(n + 2 * guard, 0xAA);
    wave_span_scalar(a.data() + guard, n, u0, v0, du, dv, amp);
    wave_span_avx2(b.data() + guard, n, u0, v0, du, dv, amp);
    ASSERT_EQ(a, b) << "n " << n << " u " << u0 << "+" << du << " v " << v0 << "+" << dv << " amp " << amp;
    for (int g = 0; g < guard; ++g) ASSERT_TRUE(a[g] == 0xAA && a[guard + n + g] == 0xAA) << n;
  }
  std::copy(saved.begin(), saved.end(), std::begin(texmap));
}
#endif

}  // namespace
