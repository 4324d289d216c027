// QUIRK: the engine's 32-bit sums, differences and products wrap in two's
// complement, and its results rely on the wrap; going through uint32_t makes
// it defined. Golden.ShowMatchesFrameByFrame pins every frame they reach.
#pragma once
#include <cstdint>

inline int32_t add32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t sub32(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t mul32(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
