// The fuzzed entry points of the show's other readers: PCX pictures and meshes.
#include "entries.h"
#include "files.h"

#include <unistd.h>

#include <initializer_list>

#include "driver/demo.h"
#include "engine/i32math.h"
#include "engine/mesh.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "gfx/pcx.h"
#include "platform/run/exit.h"

namespace fuzz {
namespace {

// Runs one call; a sys_exit that the exit hook threw ends it cleanly.
template <class F>
void guarded(F&& f) {
  // Only fatal_thrown is caught, so any other exception still gets out. A throw skips the rest of
  // f.
  try {
    f();
  } catch (const fatal_thrown&) {
  }
}

}  // namespace

void run_pcx(const uint8_t* data, size_t size, const std::string& work) {
  // The pages are set up by the first input and reused by later ones in the same process.
  static bool pages = false;
  if (!pages) {
    GFX_init(640, 1020, 0, 0);
    pages = true;
  }
  // The low two bits pick an entry: a data[1] of 6 gives 6 & 3 = 2, so y = 530. Inputs too short
  // to hold the byte use 0.
  static const int32_t ys[4] = {0, 500, 530, 1019}, xs[4] = {0, 1, 320, 639};
  int32_t y = size > 1 ? ys[data[1] & 3] : 0, x = size > 2 ? xs[data[2] & 3] : 0;
  const std::string path = work + "/p.pcx";
  write_file(path, data, size);
  GFX_setdrawpage(0, x, y);
  guarded([&] { GFX_loadpcx(path.c_str(), pal); });
  // Outside guarded, so the origin is reset even after a fatal error.
  GFX_setdrawpage(0, 0, 0);
  unlink(path.c_str());
}

void run_mesh(const uint8_t* data, size_t size, const std::string& work) {
  static bool tables = false;
  if (!tables) {
    fill_startup_tables();
    Calcsinus(SinTab, CosTab);
    Normierevektor(-65536, -65536, 327680, &light);
    tables = true;
  }
  dir = work + "/";
  write_file(dir + "zorbel.x", data, size);
  static const std::initializer_list<meshobj> splits[] = {
      {{3, 1}},
      {{4, 2}, {3, 1}},
      {{24, 44}, {52, 104}},
      {{160, 228}},
      {{156, 296}},
      {{116, 184}, {284, 504}},
      {{410, 718}, {78, 88}},
      {{935, 1762}, {228, 348}},
  };
  for (const auto& objs : splits) {
    // Set after load_mesh returns, so a split that ends in a fatal error skips the frame and the
    // next split is still tried.
    bool loaded = false;
    guarded([&] {
      load_mesh("zorbel.x", objs);
      loaded = true;
    });
    if (!loaded) continue;
    // Running offsets of the current object: in {{24, 44}, {52, 104}} the second starts at vertex
    // 24 and face 44.
    int first = 0, firstface = 0;
    for (const meshobj& o : objs) {
      scale_vertices(first, o.verts, 20.0f);
      Calrotymat(17, roty);
      Calrotzmat(90, rotz);
      Calrotxmat(200, rotx);
      transform_vertices(first, o.verts);
      int count = face_pass(firstface, o.faces);
      vertex_normal_pass(first, o.verts, firstface, o.faces);
      // The upper bound is inclusive; a count of 0 gives the empty range 0 to -1.
      quicksort(0, count - 1);
      shade_phong(count);
      shade_intensity(count, 75);
      shade_env(count, 128);
      first += o.verts;
      firstface += o.faces;
    }
  }
  unlink((dir + "zorbel.x").c_str());
}

}  // namespace fuzz
