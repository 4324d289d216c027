// A small closed mesh through the whole pipeline, once with each filler:
// mesh file, scaling, transform, face pass, vertex normals, depth sort,
// shade rule, draw pass. The frames are fixed by their hashes, the same in
// every build type and from run to run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "driver/demo.h"
#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/mesh.h"
#include "engine/pipeline.h"
#include "gfx/font.h"
#include "tests/engine/page.h"
#include "tests/support/files.h"
#include "tests/support/restore.h"

using namespace enginetest;

namespace {

// A cube of 8 vertices and 12 faces; side k is faces 2k and 2k + 1, split
// from its outline o0 o1 o2 o3 along o0-o2.
const int sides[6][4] = {{4, 7, 6, 5}, {0, 1, 2, 3}, {0, 4, 5, 1}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 5, 6, 2}};
const int corners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                           {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

std::string cube_file() {
  std::string s;
  for (auto& c : corners) s += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\n";
  for (auto& q : sides) {
    s += std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + std::to_string(q[2]) + "\n";
    s += std::to_string(q[0]) + " " + std::to_string(q[2]) + " " + std::to_string(q[3]) + "\n";
  }
  return s;
}

struct Scene : ::testing::Test {
  support::TempDir tmp{"scene"};
  support::Restore<std::string> data_dir{dir, tmp.path + "/"};
  void SetUp() override {
    init_page();
    support::write_file(tmp / "cube.1", cube_file());
    load_mesh("cube.1", {{8, 12}});
    scale_vertices(0, 8, 40.0f);
    Normierevektor(-65536, -65536, 327680, &light);
    for (int u = 0; u < 256; ++u)
      for (int v = 0; v < 256; ++v) {
        texmap[u * 256 + v] = uint8_t((u ^ v) & 31 ? 1 + (u / 8 + v / 8) % 90 : 0);
        texmap[65536 + u * 256 + v] = uint8_t(1 + (u + 2 * v) % 100);
        buf[u * 256 + v] = (u * 3 + v * 5) % 256;
      }
    rndm = 50;
  }

  // One frame: matrices from the angles, transform, face pass, vertex
  // normals, sort; then shade and draw the visible list.
  uint64_t frame(uint8_t ax, uint8_t ay, uint8_t az, const std::function<void(int)>& draw) {
    GFX_wipepage(0);
    Calrotxmat(ax, rotx);
    Calrotymat(ay, roty);
    Calrotzmat(az, rotz);
    transform_vertices(0, 8);
    // Object-fixed coordinates for the bump map, from the model corners.
    for (int k = 0; k < 8; ++k) {
      p[k].u = (point1[k].x + 40) * 127 / 80;
      p[k].v = (point1[k].y + 40) * 127 / 80;
    }
    int count = face_pass(0, 12);
    vertex_normal_pass(0, 8, 0, 12);
    quicksort(0, count - 1);
    EXPECT_GT(count, 0);
    EXPECT_LE(count, 6);
    draw(count);
    return visible_hash(page0());
  }
};

void each(int count, const std::function<void(const facerec&)>& f) {
  for (int e = 0; e < count; ++e) f(facelist[indx[e].face]);
}

// Quads: a side whose first face is visible, by its outline.
void each_side(int count, const std::function<void(const int*)>& f) {
  for (int e = 0; e < count; ++e)
    if (indx[e].face % 2 == 0) f(sides[indx[e].face / 2]);
}

TEST_F(Scene, EveryFillerThroughThePipeline) {
  const int cx = 320, cy = 240;
  const struct {
    const char* name;
    std::function<void(int)> draw;
    uint64_t hash;
  } fillers[] = {
      {"Gouraudtria",
       [&](int n) {
         shade_intensity(n, 75);
         each(n, [&](const facerec& f) { Gouraudtria(p[f.a], p[f.b], p[f.c], 32 + f.ca, 32 + f.cb, 32 + f.cc, cx, cy); });
       },
       0x7923cb82f5c31406ull},
      {"Texture_triangle",
       [&](int n) {
         shade_env(n, 128);
         each(n, [&](const facerec& f) {
           Texture_triangle(p[f.a], p[f.b], p[f.c], cx, cy, f.ua, f.va, f.ub, f.vb, f.uc, f.vc, 0);
         });
       },
       0xd27fce1632fc34c3ull},
      {"GorTex_triangle",
       [&](int n) {
         shade_env(n, 128);
         shade_intensity(n, 40);
         each(n, [&](const facerec& f) {
           GorTex_triangle(p[f.a], p[f.b], p[f.c], cx, cy, f.ua, f.va, f.ub, f.vb, f.uc, f.vc, f.ca, f.cb, f.cc, 1);
         });
       },
       0x265a8bcf2f14af83ull},
      {"Textureface",
       [&](int n) {
         each_side(n, [&](const int* q) {
           Textureface(p[q[0]], p[q[1]], p[q[3]], p[q[2]], cx, cy, 0, 0, 255, 0, 0, 255, 255, 255, 0);
         });
       },
       0x3b7d479c973229ccull},
      {"mTextureFace",
       [&](int n) {
         each_side(n, [&](const int* q) {
           mTextureFace(p[q[0]], p[q[1]], p[q[3]], p[q[2]], cx, cy, 0, 0, 255, 0, 0, 255, 255, 255);
         });
       },
       0x57792e94b768a147ull},
      {"Phong_tria",
       [&](int n) {
         shade_phong(n);
         each(n, [&](const facerec& f) { Phong_tria(p[f.a], p[f.b], p[f.c], f.ca, f.cb, f.cc, cx, cy); });
       },
       0x64434f397a183ba9ull},
      {"PhongTex_Triangle",
       [&](int n) {
         shade_env(n, 128);
         shade_phong(n);
         each(n, [&](const facerec& f) {
           PhongTex_Triangle(p[f.a], p[f.b], p[f.c], cx, cy, f.ua, f.va, f.ub, f.vb, f.uc, f.vc, f.ca, f.cb, f.cc, 0);
         });
       },
       0x5336f0df9235cdecull},
      {"Bump_tria",
       [&](int n) {
         shade_phong(n);
         each(n, [&](const facerec& f) {
           Bump_tria(p[f.a], p[f.b], p[f.c], f.ca, f.cb, f.cc, p[f.a].u, p[f.a].v, p[f.b].u, p[f.b].v, p[f.c].u,
                     p[f.c].v, cx, cy);
         });
       },
       0x25b4ff3144c79a3dull},
  };
  for (auto& f : fillers) {
    const uint64_t h = frame(20, 40, 10, f.draw);
    EXPECT_EQ(h, f.hash) << f.name << std::hex << " 0x" << h;
    // The same frame again, after the others have used the shared state.
    EXPECT_EQ(frame(20, 40, 10, f.draw), h) << f.name;
    if (const char* d = std::getenv("QUILLON_SCENE_DUMP")) {
      std::ofstream o(std::string(d) + "/" + f.name + ".pgm", std::ios::binary);
      o << "P5 640 480 255\n";
      o.write(reinterpret_cast<const char*>(page0()), 640 * 480);
    }
  }
}

}  // namespace
