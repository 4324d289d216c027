// The living-virus part: sixteen single-pixel viruses in three colour
// groups crawl over the background, steered by the colours of their four
// neighbours, and leave trails that never fade.
#include "engine/fill.h"
#include "engine/pipeline.h"
#include "engine/rand.h"
#include "gfx/font.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "input/multikey.h"
#include "parts/common.h"
#include "parts/partcalc.h"
#include "parts/parts.h"

namespace {

struct virusrec {
  int32_t x, y, c;
};

// Each group's colour cycle: start colour and the value at which it wraps.
constexpr int32_t group_start[3] = {32, 64, 96};
constexpr int32_t group_end[3] = {63, 95, 127};

bool below(int a, int b, int limit) { return a < limit && b < limit; }
bool band(int a, int lo, int hi) { return a >= lo && a < hi; }

}  // namespace

virus_group virus_group_of(int index) { return index < 6 ? virus_red : index < 11 ? virus_green : virus_blue; }

// The red group treats only the background (below 32) as free ground, the
// green group also crosses red trails, the blue group judges the colours
// below 64 and from 64 to 95 separately. QUIRK: its horizontal random step
// looks at the band below 32 only, not below 64 as its vertical one does;
// the blue trails' shape is that rule.
virus_move virus_rule(virus_group g, bool vertical, int a, int b) {
  auto towards = [g](int a, int b) {
    switch (g) {
      case virus_red: return a < 32 && b >= 32;
      case virus_green: return a < 64 && b >= 64;
      default: return (a < 64 && b >= 64) || (band(a, 64, 96) && b >= 96);
    }
  };
  bool random;
  switch (g) {
    case virus_red: random = below(a, b, 32); break;
    case virus_green: random = below(a, b, 64); break;
    default: random = below(a, b, vertical ? 64 : 32) || (band(a, 64, 96) && band(b, 64, 96)); break;
  }
  if (random) return move_random;
  if (towards(a, b)) return move_towards_a;
  if (towards(b, a)) return move_towards_b;
  return move_none;
}

int virus_sample(int x, int y) { return x < 0 || y < 0 ? 0 : getpixel(x, y); }

static void move_axis(virus_group g, bool vertical, int a, int b, int32_t& coord) {
  switch (virus_rule(g, vertical, a, b)) {
    case move_random:
      rndm = show_rand() % 6;
      coord += rndm < 3 ? 1 : -1;
      break;
    case move_towards_a: coord += 1; break;
    case move_towards_b: coord -= 1; break;
    case move_none: break;
  }
}

static void move_virus(virusrec& v, virus_group g) {
  int R = virus_sample(v.x + 1, v.y), L = virus_sample(v.x - 1, v.y);
  int D = virus_sample(v.x, v.y + 1), U = virus_sample(v.x, v.y - 1);
  move_axis(g, false, R, L, v.x);
  move_axis(g, true, D, U, v.y);
  v.c += 1;
  if (v.c == group_end[g]) v.c = group_start[g];
  if (v.x >= 560 || v.x <= 0) v.x = g == virus_blue ? show_rand() % 520 : show_rand() % 520 + 40;
  if (v.y >= 400 || v.y <= 0) v.y = show_rand() % 400;
  GFX_setpixel(v.x, v.y, uint8_t(v.c));
}

void LivingVirus() {
  // The three groups' colour cycles: red, green and blue rising.
  set_ramp(32, 127, [](int i) { return rgb{i < 64 ? i : 0, i >= 64 && i < 96 ? i - 32 : 0, i >= 96 ? i - 64 : 0}; });
  VGA_setpalblock(pal, 32, 127);

  virusrec virus[16];
  for (int k = 0; k < 16; ++k) {
    virus[k].x = show_rand() % 520 + 40;
    virus[k].y = show_rand() % 400;
    virus[k].c = group_start[virus_group_of(k)];
  }

  timer = 0;
  set_ramp(1, 31, [](int i) { return rgb{i, 0, i}; });
  VGA_setpalblock(pal, 1, 31);
  GFX_setdrawpage(0, 0, 0);
  restore_band();
  pos = 0;
  int32_t row = 490;

  while (timer++ < 2000 && key_table[key_escape] == 0) {
    // Only the caption's 80 rows come back from the band: the trails above stay.
    GFX_copyarea(0, 400, 640, 80, 0, 0, band_row + 400);
    caption_motion(row, pos, "LIVING VIRUS");
    for (int k = 0; k < 16; ++k) move_virus(virus[k], virus_group_of(k));
    GFX_show();
  }
}
