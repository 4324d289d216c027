// Every filler against a plain reference of the scan conversion: the three
// edges walked into two edge tables in the order S1S2, S2S3, S3S1, then
// every row filled from its table entries, one pixel at a time. The fillers
// take shortcuts (no tables, only the visible rows, the draw window read
// once); over thousands of random triangles of every size, also far
// outside the screen and with values that wrap, they must write the same
// pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "engine/cpu.h"
#include "engine/fill.h"
#include "engine/fill_wave.h"
#include "engine/i32math.h"
#include "gfx/font.h"
#include "tests/engine/page.h"
#include "tests/engine/triangles.h"

using namespace enginetest;

namespace {

int32_t wrap_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t wrap_mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

struct entry {
  int32_t x = 0;
  uint16_t v[3] = {};
};

// Edge tables for every row a 16-bit screen row can name.
struct tables {
  std::vector<entry> left, right;
  tables() : left(65536), right(65536) {}
  static size_t row(int32_t y) { return size_t(y + 32768); }
};

// The reference core. pixel(x, y, v) gets the 16.16 row values of every
// pixel inside 0 < x < 640, 0 < y < 480.
using pixel_fn = std::function<void(int32_t, int32_t, const int32_t*)>;

void walk(std::vector<entry>& tab, const scrvert& s, const scrvert& e, const int32_t* vs, const int32_t* ve, int n) {
  entry& first = tab[tables::row(s.y)];
  first.x = s.x;
  for (int j = 0; j < n; ++j) first.v[j] = uint16_t(wrap_mul(vs[j], 256));
  const int32_t rows = std::abs(e.y - s.y);
  if (rows == 0) return;
  const int32_t stepx = wrap_mul(e.x - s.x, 256) / rows;
  int32_t stepv[3], accv[3];
  for (int j = 0; j < n; ++j) {
    stepv[j] = wrap_mul(int32_t(uint32_t(ve[j]) - uint32_t(vs[j])), 256) / rows;
    accv[j] = wrap_mul(vs[j], 256);
  }
  const int dir = s.y < e.y ? 1 : -1;
  int32_t accx = s.x * 256;
  for (int32_t y = s.y; y != e.y;) {
    accx += stepx;
    y += dir;
    entry& t = tab[tables::row(y)];
    t.x = accx / 256;
    for (int j = 0; j < n; ++j) {
      accv[j] = wrap_add(accv[j], stepv[j]);
      t.v[j] = uint16_t(accv[j]);
    }
  }
}

void reference(tables& tab, const scrvert* S, const int32_t (*val)[3], int n, const pixel_fn& pixel) {
  int top, mid, bot;
  if (S[1].y > S[0].y) {
    top = 0;
    mid = 1;
  } else {
    top = 1;
    mid = 0;
  }
  if (S[mid].y > S[2].y) {
    bot = mid;
    mid = 2;
  } else {
    bot = 2;
  }
  if (S[mid].y < S[top].y) std::swap(top, mid);
  const int32_t smid = wrap_mul(S[mid].x - S[top].x, 65536) / (S[mid].y - S[top].y + 1);
  const int32_t slong = wrap_mul(S[bot].x - S[top].x, 65536) / (S[bot].y - S[top].y + 1);
  const bool long_right = slong > smid;
  for (int k = 0; k < 3; ++k) {
    const int e = (k + 1) % 3;
    const bool is_long = (k == top && e == bot) || (k == bot && e == top);
    walk(is_long == long_right ? tab.right : tab.left, S[k], S[e], val[k], val[e], n);
  }
  for (int32_t y = S[top].y; y <= S[bot].y; ++y) {
    const entry& l = tab.left[tables::row(y)];
    const entry& r = tab.right[tables::row(y)];
    int32_t v[3], step[3];
    for (int j = 0; j < n; ++j) {
      v[j] = l.v[j] * 256 + 0x7F00;
      step[j] = r.x - l.x > 0 ? ((r.v[j] - l.v[j]) * 256) / (r.x - l.x) : 0;
    }
    if (y <= 0 || y >= 480 || l.x > r.x) continue;
    // Pixels left of column 1 only advance the values: all at once.
    int32_t x = l.x;
    if (x < 1) {
      for (int j = 0; j < n; ++j) v[j] = wrap_add(v[j], wrap_mul(step[j], 1 - x));
      x = 1;
    }
    for (; x <= r.x && x < 640; ++x) {
      pixel(x, y, v);
      for (int j = 0; j < n; ++j) v[j] = wrap_add(v[j], step[j]);
    }
  }
}

// The pixel rules, as the fillers state them.
uint8_t* ref_page;
void put(int32_t x, int32_t y, uint8_t c) { ref_page[y * 640 + x] = c; }
uint8_t tex(int t, int32_t u, int32_t v) { return texmap[t * 65536 + u * 256 + v]; }
int32_t bright(int32_t i, double scale) {
  const int32_t k = int32_t(std::trunc(Rctab[i] * scale));
  return k < 0 ? 0 : k;
}

// One filler: draws random triangle k on the page and on the reference.
struct filler {
  const char* name;
  int n;                             // values per corner
  int32_t lo, hi;                    // their range
  std::function<void(const scrvert*, const int32_t (*)[3], int t)> draw;
  pixel_fn rule(int t) const;
};

const filler fillers[] = {
    {"spoly3", 1, -70000, 70000,
     [](const scrvert* S, const int32_t (*v)[3], int) { spoly3(S, v[0][0], v[1][0], v[2][0]); }},
    {"Texture_poly3", 2, 0, 255,
     [](const scrvert* S, const int32_t (*v)[3], int t) {
       Texture_poly3(S, v[0][0], v[0][1], v[1][0], v[1][1], v[2][0], v[2][1], t);
     }},
    {"GorTex_poly3", 3, 0, 127,
     [](const scrvert* S, const int32_t (*v)[3], int t) {
       GorTex_poly3(S, v[0][0], v[0][1], v[1][0], v[1][1], v[2][0], v[2][1], v[0][2], v[1][2], v[2][2], t);
     }},
    {"mTexture_poly3", 2, 0, 255,
     [](const scrvert* S, const int32_t (*v)[3], int) {
       mTexture_poly3(S, v[0][0], v[0][1], v[1][0], v[1][1], v[2][0], v[2][1]);
     }},
    // The wave filler once more with the scalar rule (above: the one the
    // processor runs).
    {"mTexture_poly3 scalar", 2, 0, 255,
     [](const scrvert* S, const int32_t (*v)[3], int) {
       const wave_span_fn fastest = wave_span;
       wave_span = wave_span_scalar;
       mTexture_poly3(S, v[0][0], v[0][1], v[1][0], v[1][1], v[2][0], v[2][1]);
       wave_span = fastest;
     }},
    {"V_Fastphong_poly3", 1, 0, 180,
     [](const scrvert* S, const int32_t (*v)[3], int) { V_Fastphong_poly3(S, v[0][0], v[1][0], v[2][0]); }},
    {"PhongTex_poly3", 3, 0, 180,
     [](const scrvert* S, const int32_t (*v)[3], int t) {
       PhongTex_poly3(S, v[0][0], v[0][1], v[1][0], v[1][1], v[2][0], v[2][1], v[0][2], v[1][2], v[2][2], t);
     }},
    {"Bump_poly3", 3, 0, 180,
     [](const scrvert* S, const int32_t (*v)[3], int) {
       Bump_poly3(S, v[0][0], v[1][0], v[2][0], v[0][1], v[0][2], v[1][1], v[1][2], v[2][1], v[2][2]);
     }},
};

pixel_fn filler::rule(int t) const {
  const std::string f = name;
  if (f == "spoly3") return [](int32_t x, int32_t y, const int32_t* v) { put(x, y, uint8_t((v[0] >> 16) & 255)); };
  if (f == "Texture_poly3")
    return [t](int32_t x, int32_t y, const int32_t* v) {
      if (uint8_t c = tex(t, v[0] >> 16, v[1] >> 16)) put(x, y, c);
    };
  if (f == "GorTex_poly3")
    return [t](int32_t x, int32_t y, const int32_t* v) {
      if (uint8_t c = tex(t, v[0] >> 16, v[1] >> 16)) put(x, y, uint8_t(std::min(c + (v[2] >> 16), 127)));
    };
  if (f.rfind("mTexture_poly3", 0) == 0)
    return [](int32_t x, int32_t y, const int32_t* v) {
      const int32_t U = v[0] >> 16, V = v[1] >> 16;
      const int32_t A = int32_t((int64_t(v[0]) * stab[U]) >> 16) / 65536;
      const int32_t B = int32_t((int64_t(V - rndm * 65536) * ctab[V]) >> 16) / 65536;
      put(x, y, texmap[std::abs(A + V) * 256 + std::abs(B + U)]);
    };
  if (f == "V_Fastphong_poly3")
    return [](int32_t x, int32_t y, const int32_t* v) { put(x, y, uint8_t(32 + bright(v[0] >> 16, 75.0))); };
  if (f == "PhongTex_poly3")
    return [t](int32_t x, int32_t y, const int32_t* v) {
      if (uint8_t c = tex(t, v[0] >> 16, v[1] >> 16))
        put(x, y, uint8_t(std::min(c + bright(v[2] >> 16, 32.0), 127)));
    };
  return [](int32_t x, int32_t y, const int32_t* v) {
    int32_t i = (v[0] >> 16) - buf[(v[1] >> 16) * 256 + (v[2] >> 16)] / 8;
    if (i < 0) i += 255;
    put(x, y, uint8_t(32 + bright(i, 75.0)));
  };
}

TEST(FillReference, EveryFillerWritesThePixelsOfThePlainEdgeTableWalk) {
  init_page();
  std::mt19937 rng(20261222);
  for (auto& b : texmap) b = uint8_t(rng() % 4 == 0 ? 0 : rng() % 128);
  std::vector<int32_t> saved_buf(std::begin(buf), std::end(buf));
  for (auto& h : buf) h = int32_t(rng() % 256);
  const int32_t saved_rndm = rndm;
  tables tab;
  std::vector<uint8_t> want(640 * 1020);
  ref_page = want.data();
  const bool saved_lanes = fill_lanes;
  for (const filler& f : fillers)
    for (bool lanes : {false, true}) {  // rows one by one and, where there are lanes, in them
      if (lanes && !cpu_avx512()) continue;
      fill_lanes = lanes;
      GFX_wipepage(7);
      std::fill(want.begin(), want.end(), 7);
      for (int k = 0; k < 3000; ++k) {
        scrvert S[3];
        random_triangle(rng, k, S);
        int32_t val[3][3];
        random_values(rng, f.lo, f.hi, val);
        const int t = int(rng() % 2);
        rndm = int32_t(rng() % 321) - 160;
        f.draw(S, val, t);
        reference(tab, S, val, f.n, f.rule(t));
        if (k % 100 == 99) {
          ASSERT_EQ(snapshot(), want) << f.name << (lanes ? " in lanes" : "") << ": triangle " << k;
        }
      }
    }
  fill_lanes = saved_lanes;
  rndm = saved_rndm;
  std::copy(saved_buf.begin(), saved_buf.end(), std::begin(buf));
}

}  // namespace
