// Page 0 for the engine's rendering tests: set up once, wiped per test.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/i32math.h"
#include "gfx/gfxengin.h"

namespace enginetest {

inline void init_page() {
  static bool done = false;
  if (!done) {
    GFX_init(640, 1020, 0, 0);
    Calcsinus(SinTab, CosTab);
    fill_startup_tables();
    done = true;
  }
  GFX_setdrawpage(0, 0, 0);
  GFX_wipepage(0);
}

inline uint8_t* page0() { return GFX_pagedata[0].adr; }
inline uint8_t& px(int x, int y) { return page0()[y * 640 + x]; }

// The whole page (all 1020 rows), to see that nothing lands outside.
inline std::vector<uint8_t> snapshot() { return std::vector<uint8_t>(page0(), page0() + 640 * 1020); }

// 64-bit FNV-1a over the 640 x 480 visible rows.
inline uint64_t visible_hash(const uint8_t* page) {
  uint64_t h = 14695981039346656037ull;
  for (int k = 0; k < 640 * 480; ++k) h = (h ^ page[k]) * 1099511628211ull;
  return h;
}

}  // namespace enginetest
