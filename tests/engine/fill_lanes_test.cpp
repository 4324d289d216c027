// The fillers with their rows in AVX-512 lanes against the same fillers
// row by row: every filler draws the same random triangles both ways onto
// the same background, and the whole page (all 1020 rows) must come out the
// same. The triangles are mostly the show's small ones, some with rows
// longer than a lane group or more than sixteen rows, some reaching far
// beyond the screen (clipped rows, edges whose sums wrap), and the values
// range over and beyond 16 bits (they wrap there). The fillers that draw
// many triangles at once must draw each as the one-triangle filler does,
// in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <vector>

#include "engine/cpu.h"
#include "engine/fill.h"
#include "engine/fill_lanes.h"
#include "engine/i32math.h"
#include "engine/pipeline.h"
#include "gfx/font.h"
#include "tests/engine/page.h"
#include "tests/engine/triangles.h"

using namespace enginetest;

namespace {

using draw_fn = std::function<void(const scrvert*, const int32_t (*)[3], int t)>;

struct filler {
  const char* name;
  draw_fn draw;
};

const filler fillers[] = {
    {"spoly3", [](const scrvert* S, const int32_t (*v)[3], int) { spoly3(S, v[0][0], v[1][0], v[2][0]); }},
    {"Texture_poly3", [](const scrvert* S, const int32_t (*v)[3],
                         int t) { Texture_poly3(S, v[0][0], v[0][1], v[1][0], v[1][1], v[2][0], v[2][1], t); }},
    {"GorTex_poly3",
     [](const scrvert* S, const int32_t (*v)[3], int t) {
       GorTex_poly3(S, v[0][0], v[0][1], v[1][0], v[1][1], v[2][0], v[2][1], v[0][2], v[1][2], v[2][2], t);
     }},
    {"mTexture_poly3", [](const scrvert* S, const int32_t (*v)[3],
                          int) { mTexture_poly3(S, v[0][0], v[0][1], v[1][0], v[1][1], v[2][0], v[2][1]); }},
    {"V_Fastphong_poly3",
     [](const scrvert* S, const int32_t (*v)[3], int) { V_Fastphong_poly3(S, v[0][0], v[1][0], v[2][0]); }},
    {"PhongTex_poly3",
     [](const scrvert* S, const int32_t (*v)[3], int t) {
       PhongTex_poly3(S, v[0][0], v[0][1], v[1][0], v[1][1], v[2][0], v[2][1], v[0][2], v[1][2], v[2][2], t);
     }},
    {"Bump_poly3",
     [](const scrvert* S, const int32_t (*v)[3], int) {
       Bump_poly3(S, v[0][0], v[1][0], v[2][0], v[0][1], v[0][2], v[1][1], v[1][2], v[2][1], v[2][2]);
     }},
};

// Draws the same triangles with the lanes off and on; the pages must agree.
void compare_paths(const filler& f, std::mt19937& rng, int32_t lo, int32_t hi) {
  std::vector<uint8_t> rows, lanes;
  const std::mt19937 start = rng;
  for (bool on : {false, true}) {
    rng = start;
    fill_lanes = on;
    GFX_wipepage(7);
    for (int k = 0; k < 2000; ++k) {
      scrvert S[3];
      random_triangle(rng, k, S);
      if (k % 97 == 0)  // far beyond, where the edges' sums wrap
        for (scrvert& s : S) s = {int16_t(rng()), int16_t(rng())};
      int32_t val[3][3];
      random_values(rng, lo, hi, val);
      rndm = int32_t(rng() % 321) - 160;
      f.draw(S, val, int(rng() % 2));
    }
    (on ? lanes : rows) = snapshot();
  }
  EXPECT_TRUE(rows == lanes) << f.name << " with values " << lo << " .. " << hi;
}

TEST(FillLanes, EveryFillerDrawsTheSamePixelsAsRowByRow) {
  if (!cpu_avx512()) GTEST_SKIP() << "no AVX-512 on this processor";
  init_page();
  const bool saved_lanes = fill_lanes;
  const int32_t saved_rndm = rndm;
  std::vector<uint8_t> saved_tex(std::begin(texmap), std::end(texmap));
  std::vector<int32_t> saved_buf(std::begin(buf), std::end(buf));
  std::mt19937 rng(20270102);
  for (auto& b : texmap) b = uint8_t(rng() % 4 == 0 ? 0 : rng() % 128);
  for (auto& h : buf) h = int32_t(rng() % 256);
  for (const filler& f : fillers) {
    compare_paths(f, rng, 0, 255);         // the show's own range
    compare_paths(f, rng, -70000, 70000);  // wrapping in 16 bits
  }
  fill_lanes = saved_lanes;
  rndm = saved_rndm;
  std::copy(saved_tex.begin(), saved_tex.end(), std::begin(texmap));
  std::copy(saved_buf.begin(), saved_buf.end(), std::begin(buf));
}

#if defined(__x86_64__)
// The rows' steps are divided sixteen at a time in float lanes: for every
// numerator a row can have (a 16-bit difference times 256) and every width
// up to 2^24 the quotient must be the integer division's, truncated toward
// zero, also where it is one short of a whole number.
INTRINSICS_QUIET_BEGIN
FILL_AVX512 void divide16(const int32_t* a, const int32_t* b, int32_t* q) {
  _mm512_storeu_si512(q, filllanes::divide_steps(_mm512_loadu_si512(a), _mm512_loadu_si512(b)));
}
INTRINSICS_QUIET_END

TEST(FillLanes, RowStepsDivideAsIntegers) {
  if (!cpu_avx512()) GTEST_SKIP() << "no AVX-512 on this processor";
  std::vector<int32_t> nums, dens = {1, 2, 3, 7, 255, 256, 257, 638, 639, 640, 65535, 65536, 1 << 23, (1 << 24) - 1};
  for (int32_t d : {1, 2, 3, 255, 256, 639}) {  // whole quotients and their neighbours, at the ends of the range
    for (int32_t q : {0, 1, 2, 65535 * 256 / d - 1, 65535 * 256 / d})
      for (int32_t e : {-1, 0, 1}) nums.push_back(q * d + e);
  }
  std::mt19937 rng(7);
  for (int k = 0; k < 4000; ++k) {
    nums.push_back(int32_t(rng() % 65536) * 256 - int32_t(rng() % 65536) * 256);
    dens.push_back(int32_t(rng() % 1000) + 1);
  }
  for (int32_t& a : nums) a = std::clamp(a, -65535 * 256, 65535 * 256);
  int32_t a[16], b[16], q[16];
  size_t checked = 0;
  for (size_t i = 0; i < nums.size(); ++i)
    for (size_t j = 0; j < dens.size(); j += 16) {
      for (int l = 0; l < 16; ++l) {
        a[l] = l % 2 ? nums[i] : -nums[i];
        b[l] = dens[(j + l) % dens.size()];
      }
      divide16(a, b, q);
      for (int l = 0; l < 16; ++l) {
        ASSERT_EQ(q[l], a[l] / b[l]) << a[l] << " / " << b[l];
        ++checked;
      }
    }
  EXPECT_GT(checked, 0u);
}
#endif

// The batched Phong filler against the row-by-row one drawing each
// triangle in turn: the same random triangles (overlapping, so the drawing
// order shows), in runs of every length around the batch's sixteen.
TEST(FillLanes, BatchedTrianglesDrawTheSamePixelsAsOneByOne) {
  if (!cpu_avx512()) GTEST_SKIP() << "no AVX-512 on this processor";
  init_page();
  const bool saved_lanes = fill_lanes;
  std::mt19937 rng(20270103);
  for (int32_t hi : {255, 70000}) {
    std::vector<std::array<scrvert, 3>> S(3000);
    std::vector<std::array<int32_t, 3>> a(S.size());
    for (size_t k = 0; k < S.size(); ++k) {
      random_triangle(rng, int(k), S[k].data());
      if (k % 97 == 0)
        for (scrvert& s : S[k]) s = {int16_t(rng()), int16_t(rng())};
      for (int32_t& v : a[k]) v = std::uniform_int_distribution<int32_t>(hi > 255 ? -hi : 0, hi)(rng);
    }
    fill_lanes = false;
    GFX_wipepage(7);
    for (size_t k = 0; k < S.size(); ++k) V_Fastphong_poly3(S[k].data(), a[k][0], a[k][1], a[k][2]);
    const std::vector<uint8_t> one_by_one = snapshot();
    for (bool on : {false, true}) {
      fill_lanes = on;
      GFX_wipepage(7);
      for (size_t k = 0, run = 1; k < S.size(); k += run, run = run % 40 + 1) {
        const int n = int(std::min(run, S.size() - k));
        V_Fastphong_trias(n, reinterpret_cast<const scrvert(*)[3]>(S[k].data()),
                          reinterpret_cast<const int32_t(*)[3]>(a[k].data()));
      }
      EXPECT_TRUE(snapshot() == one_by_one) << (on ? "lanes" : "row by row") << ", values up to " << hi;
    }
  }
  fill_lanes = saved_lanes;
}

// The visible faces' Phong, Gouraud, texture, Phong-mapping and bump
// triangles drawn together against Phong_tria, Gouraudtria,
// Texture_triangle, PhongTex_Triangle and Bump_tria for each face of indx in
// turn (textures 0, whose texel 0 is transparent, and 1), with the lanes
// off and on: the faces in indx's order (not their own), projections kept
// in 16 bits (some far off, where they wrap), faces with a corner on the
// eye plane left out, and vertex texture coordinates that reach beyond the
// maps.
TEST(FillLanes, FacesDrawAsTheirTriangleForEachVisibleFace) {
  init_page();
  const bool saved_lanes = fill_lanes;
  const std::vector<vertexrec> saved_p(std::begin(p), std::end(p));
  const std::vector<facerec> saved_faces(std::begin(facelist), std::end(facelist));
  const std::vector<indxrec> saved_indx(std::begin(indx), std::end(indx));
  const std::vector<uint8_t> saved_tex(std::begin(texmap), std::end(texmap));
  const std::vector<int32_t> saved_buf(std::begin(buf), std::end(buf));
  std::mt19937 rng(20270104);
  for (auto& b : texmap) b = uint8_t(rng() % 4 == 0 ? 0 : rng() % 128);
  auto any = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  for (auto& h : buf) h = any(-255, 255);  // heights below 0 too, whose eighths truncate toward 0
  const int nverts = 600, count = 1500, cx = 320, cy = 260;
  for (int i = 0; i < nverts; ++i) {
    p[i] = {};
    const bool far = i % 53 == 0;
    p[i].qx = far ? any(-70000, 70000) : any(-340, 340);
    p[i].qy = far ? any(-70000, 70000) : any(-280, 280);
    p[i].eye = i % 41 == 0;
    p[i].u = i % 29 == 0 ? any(-70000, 70000) : any(0, 255);
    p[i].v = i % 31 == 0 ? any(-70000, 70000) : any(0, 255);
  }
  for (int k = 0; k < count; ++k) {
    facerec& f = facelist[MAXFACE - 1 - k];
    f = {};
    const int32_t a = any(0, nverts - 1);  // mostly small triangles
    f.a = a;
    f.b = std::clamp(a + any(-3, 3), 0, nverts - 1);
    f.c = k % 7 == 0 ? any(0, nverts - 1) : std::clamp(a + any(-3, 3), 0, nverts - 1);
    f.ca = any(0, 200);
    f.cb = any(0, 200);
    f.cc = any(0, 200);
    for (int32_t* uv : {&f.ua, &f.va, &f.ub, &f.vb, &f.uc, &f.vc}) *uv = any(-20, 275);
    indx[k] = {0, MAXFACE - 1 - k};
  }
  struct way {
    const char* name;
    std::function<void(const facerec&)> one;
    std::function<void()> all;
  };
  std::vector<way> ways = {
      {"Phong_faces", [&](const facerec& f) { Phong_tria(p[f.a], p[f.b], p[f.c], f.ca, f.cb, f.cc, cx, cy); },
       [&] { Phong_faces(count, cx, cy); }},
      {"Gouraud_faces",
       [&](const facerec& f) { Gouraudtria(p[f.a], p[f.b], p[f.c], f.ca + 32, f.cb + 32, f.cc + 32, cx, cy); },
       [&] { Gouraud_faces(count, cx, cy, 32); }},
  };
  for (int t : {0, 1})
    ways.push_back({"Texture_faces",
                    [&, t](const facerec& f) {
                      Texture_triangle(p[f.a], p[f.b], p[f.c], cx, cy, f.ua, f.va, f.ub, f.vb, f.uc, f.vc, t);
                    },
                    [&, t] { Texture_faces(count, cx, cy, t); }});
  for (int t : {0, 1})
    ways.push_back({"PhongTex_faces",
                    [&, t](const facerec& f) {
                      const vertexrec &a = p[f.a], &b = p[f.b], &c = p[f.c];
                      PhongTex_Triangle(a, b, c, cx, cy, a.u, a.v, b.u, b.v, c.u, c.v, f.ca, f.cb, f.cc, t);
                    },
                    [&, t] { PhongTex_faces(count, cx, cy, t); }});
  ways.push_back({"Bump_faces",
                  [&](const facerec& f) {
                    const vertexrec &a = p[f.a], &b = p[f.b], &c = p[f.c];
                    Bump_tria(a, b, c, f.ca, f.cb, f.cc, a.u, a.v, b.u, b.v, c.u, c.v, cx, cy);
                  },
                  [&] { Bump_faces(count, cx, cy); }});
  for (const way& w : ways) {
    std::vector<uint8_t> want;
    for (bool on : {false, true}) {
      if (on && !cpu_avx512()) continue;
      fill_lanes = on;
      GFX_wipepage(7);
      for (int k = 0; k < count; ++k) w.one(facelist[indx[k].face]);
      if (!on) want = snapshot();
      EXPECT_TRUE(snapshot() == want) << w.name << ": the triangles one by one, lanes " << on;
      GFX_wipepage(7);
      w.all();
      EXPECT_TRUE(snapshot() == want) << w.name << (on ? ", lanes" : ", row by row");
    }
  }
  fill_lanes = saved_lanes;
  std::copy(saved_p.begin(), saved_p.end(), std::begin(p));
  std::copy(saved_faces.begin(), saved_faces.end(), std::begin(facelist));
  std::copy(saved_indx.begin(), saved_indx.end(), std::begin(indx));
  std::copy(saved_tex.begin(), saved_tex.end(), std::begin(texmap));
  std::copy(saved_buf.begin(), saved_buf.end(), std::begin(buf));
}
}  // namespace
