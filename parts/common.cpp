#include "parts/common.h"

#include <algorithm>
#include <cmath>

#include "engine/fill.h"
#include "engine/pipeline.h"
#include "gfx/font.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "gfx/pcx.h"
#include "platform/run/datadir.h"

void restore_band() { GFX_copyarea(0, 0, 640, 480, 0, 0, band_row); }

void band_and_caption(int32_t& row, int32_t& flag, const char* text, const char* text2) {
  restore_band();
  caption_motion(row, flag, text, text2);
}

template <class T>
static void grab(T* map, int size) {
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) map[x * 256 + y] = getpixel(x, y);
}
void grab_texture(uint8_t* map, int size) { grab(map, size); }
void grab_texture(int32_t* map, int size) { grab(map, size); }

void load_texture(const char* name, int first, int last) {
  GFX_loadpcx(build_fname(name), pal);
  VGA_setpalblock(pal, first, last);
  grab_texture(texmap, 256);
}

void set_ramp(int first, int last, rgb (*colour)(int)) {
  for (int i = first; i <= last; ++i) {
    const rgb c = colour(i);
    pal[3 * i] = uint8_t(c.r);
    pal[3 * i + 1] = uint8_t(c.g);
    pal[3 * i + 2] = uint8_t(c.b);
  }
}

void load_band(const char* name, int first, int last, rgb (*colour)(int)) {
  GFX_setdrawpage(0, 0, band_row);
  GFX_loadpcx(build_fname(name), pal);
  if (colour) set_ramp(first, last, colour);
  VGA_setpalblock(pal, first, last);
  GFX_setdrawpage(0, 0, 0);
}

void orange_ramp() {
  set_ramp(32, 107, [](int i) {
    const int k = i - 32;
    return rgb{std::min(k, 63), k / 2, 0};
  });
}

static constexpr double PI = 3.141592653589793;

void sphere_uv(int32_t X, int32_t Y, int32_t Z, double scale, int32_t& u, int32_t& v) {
  // The sum of squares is an integer sum, as the model coordinates are. Far
  // beyond any model (a damaged mesh) it wraps, and a negative sum has no
  // root: such a vertex has no direction to measure, as the origin has none.
  int32_t sq = int32_t(uint32_t(X) * uint32_t(X) + uint32_t(Y) * uint32_t(Y) + uint32_t(Z) * uint32_t(Z));
  if (sq <= 0) {
    u = 0;
    v = 0;
    return;
  }
  double r = std::sqrt(double(sq));
  double tx = X * (1 / r), ty = Y * (1 / r), tz = Z * (1 / r);
  // The rounded unit vector can stray past 1 by an ulp; asin and acos must
  // not see that.
  double phi = std::asin(std::clamp(ty, -1.0, 1.0)) * (1 / PI) + 0.5;
  double theta = 0;
  double h = std::sqrt(tx * tx + tz * tz);
  if (h != 0) {
    if (tz == 0)
      theta = tx > 0 ? 0 : PI;
    else {
      theta = std::acos(std::clamp(tx / h, -1.0, 1.0));
      if (tz < 0) theta = 2 * PI - theta;
    }
    theta = theta * (1 / (2 * PI));
  }
  u = int32_t(theta * scale);
  v = int32_t(phi * scale);
}
