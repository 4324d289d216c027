// The show's meshes as the parts read them: loaded with the engine's own
// mesh loading from the built data, checked shape by shape at each part's
// scale, and regenerated to prove the generator deterministic.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/demo.h"
#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/mesh.h"
#include "engine/pipeline.h"
#include "tests/engine/page.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/show.h"

namespace {

struct MeshCase {
  const char* name;
  std::vector<meshobj> objects;
  float scale;  // the largest scale the part shows the mesh at
};

const std::vector<MeshCase> kMeshes = {
    {"zorbel.1", {{30, 56}, {26, 48}, {8, 12}, {78, 160}, {16, 24}, {70, 140}, {88, 172}}, 55.0f},
    {"zorbel.2", {{66, 132}, {24, 44}, {82, 164}, {24, 44}, {72, 144}, {16, 28}, {72, 144}, {68, 132}, {40, 76}}, 40.0f},
    {"zorbel.3", {{24, 44}, {52, 104}}, 100.0f},
    {"zorbel.4", {{116, 184}, {284, 504}}, 29.0f},
    {"zorbel.5", {{160, 228}}, 60.0f},
    {"zorbel.6", {{935, 1762}, {228, 348}}, 20.0f},
    {"zorbel.7", {{220, 440}}, 20.0f},
    {"zorbel.8", {{410, 718}, {78, 88}}, 20.0f},
    {"zorbel.9", {{156, 296}}, 35.0f},
};

void load(const MeshCase& m) {
  dir = std::string(QUILLON_DATA) + "/";
  // The loader takes its split as a braced list, as the parts write it.
  const std::vector<meshobj>& o = m.objects;
  switch (o.size()) {
    case 1: load_mesh(m.name, {o[0]}); break;
    case 2: load_mesh(m.name, {o[0], o[1]}); break;
    case 7: load_mesh(m.name, {o[0], o[1], o[2], o[3], o[4], o[5], o[6]}); break;
    case 9: load_mesh(m.name, {o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8]}); break;
    default: FAIL() << "no split of " << o.size() << " objects";
  }
}

int total_verts(const MeshCase& m) {
  int n = 0;
  for (const meshobj& o : m.objects) n += o.verts;
  return n;
}

int total_faces(const MeshCase& m) {
  int n = 0;
  for (const meshobj& o : m.objects) n += o.faces;
  return n;
}

struct I3 {
  int64_t x, y, z;
};
I3 sub(const vec3& a, const vec3& b) { return {int64_t(a.x) - b.x, int64_t(a.y) - b.y, int64_t(a.z) - b.z}; }
I3 cross(I3 a, I3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(I3 a) { return std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z); }

using support::read_file;

}  // namespace

// The file holds exactly the numbers the part reads: vertex triples, then
// integer face triples, object after object, and nothing after them.
TEST(Meshes, FilesHoldExactlyTheObjectSplit) {
  for (const MeshCase& m : kMeshes) {
    SCOPED_TRACE(m.name);
    std::istringstream in(read_file(std::string(QUILLON_DATA) + "/" + m.name));
    for (size_t k = 0; k < m.objects.size(); ++k) {
      SCOPED_TRACE("object " + std::to_string(k + 1));
      for (int i = 0; i < 3 * m.objects[k].verts; ++i) {
        double d;
        ASSERT_TRUE(in >> d) << "short vertex list";
      }
      for (int i = 0; i < 3 * m.objects[k].faces; ++i) {
        std::string tok;
        ASSERT_TRUE(in >> tok) << "short face list";
        ASSERT_EQ(tok.find_first_not_of("0123456789"), std::string::npos) << "face corner " << tok;
        ASSERT_LT(std::stoi(tok), m.objects[k].verts);
      }
    }
    std::string rest;
    EXPECT_FALSE(in >> rest) << "data after the last object: " << rest;
  }
}

// Shape rules per object, at the part's scale: every vertex used, no face
// without area (in the file and after the part's truncation), no directed
// edge used twice, every vertex within 90 units of the origin (the eye sits
// at z = 100), and twice every face's area below 32768 so that no rotation
// overflows the 16.16 face normal.
TEST(Meshes, ShapesFollowTheEngineRules) {
  for (const MeshCase& m : kMeshes) {
    SCOPED_TRACE(m.name);
    load(m);
    const int nv = total_verts(m);
    scale_vertices(0, nv, m.scale);
    int first_v = 0, first_f = 0;
    for (size_t k = 0; k < m.objects.size(); ++k) {
      SCOPED_TRACE("object " + std::to_string(k + 1));
      const meshobj& o = m.objects[k];
      std::vector<int> used(o.verts);
      std::set<std::pair<int, int>> edges;
      for (int f = first_f; f < first_f + o.faces; ++f) {
        const facerec& r = facelist[f];
        const int c[3] = {r.a, r.b, r.c};
        for (int j = 0; j < 3; ++j) {
          ASSERT_GE(c[j], first_v);
          ASSERT_LT(c[j], first_v + o.verts);
          ++used[c[j] - first_v];
          EXPECT_TRUE(edges.insert({c[j], c[(j + 1) % 3]}).second)
              << "edge " << c[j] << "-" << c[(j + 1) % 3] << " used twice (face " << f << ")";
        }
        const fvec3 &a = tst[r.a], &b = tst[r.b], &cc = tst[r.c];
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = cc.x - a.x, vy = cc.y - a.y, vz = cc.z - a.z;
        const double file_area = std::hypot(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx);
        EXPECT_GT(file_area, 1e-6) << "face " << f << " has no area";
        const double twice_area = norm(cross(sub(point1[r.b], point1[r.a]), sub(point1[r.c], point1[r.a])));
        EXPECT_GT(twice_area, 0) << "face " << f << " collapses at scale " << m.scale;
        // Rotation keeps the area; the truncations of the transform add at
        // most a few units per corner.
        EXPECT_LT(twice_area, 30000) << "face " << f;
      }
      for (int i = 0; i < o.verts; ++i) EXPECT_GT(used[i], 0) << "vertex " << first_v + i << " unused";
      for (int i = first_v; i < first_v + o.verts; ++i) {
        const vec3& q = point1[i];
        EXPECT_LE(std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z), 88.0) << "vertex " << i;
      }
      first_v += o.verts;
      first_f += o.faces;
    }
  }
}

// The bracketed sums of the face normal stay in range through a sweep of
// rotations, with the engine's own transform and Calcnormvek.
TEST(Meshes, FaceNormalsFitThroughRotations) {
  Calcsinus(SinTab, CosTab);
  for (const MeshCase& m : kMeshes) {
    SCOPED_TRACE(m.name);
    load(m);
    const int nv = total_verts(m), nf = total_faces(m);
    scale_vertices(0, nv, m.scale);
    for (int a = 0; a < 255; a += 17) {
      Calrotxmat(a, rotx);
      Calrotymat((a * 3 + 40) % 255, roty);
      Calrotzmat((a * 7 + 90) % 255, rotz);
      transform_vertices(0, nv);
      for (int i = 0; i < nv; ++i) ASSERT_LT(p[i].z, 100) << "vertex " << i << " reaches the eye";
      for (int f = 0; f < nf; ++f) {
        const vertexrec &A = p[facelist[f].a], &B = p[facelist[f].b], &C = p[facelist[f].c];
        auto bracket = [](int64_t a1, int64_t b1, int64_t a2, int64_t b2, int64_t a3, int64_t b3) {
          return (a1 - a2) * (b1 + b2) + (a2 - a3) * (b2 + b3) + (a3 - a1) * (b3 + b1);
        };
        ASSERT_LT(std::llabs(bracket(A.y, A.z, B.y, B.z, C.y, C.z)), 32768) << "face " << f;
        ASSERT_LT(std::llabs(bracket(A.z, A.x, B.z, B.x, C.z, C.x)), 32768) << "face " << f;
        ASSERT_LT(std::llabs(bracket(A.x, A.y, B.x, B.y, C.x, C.y)), 32768) << "face " << f;
      }
    }
  }
}

// The gem of the title part is convex: the face pass must keep exactly the
// faces whose outside points toward the viewer, whatever the rotation. Every
// other closed shape is wound the same way round (same sign of volume), and
// no face of an open sheet is turned against its neighbours.
TEST(Meshes, FrontFacesAreWoundForTheFacePass) {
  Calcsinus(SinTab, CosTab);
  load(kMeshes[2]);
  scale_vertices(0, 24, 100.0f);
  int checked = 0;
  for (int a = 0; a < 255; a += 11) {
    Calrotxmat(a, rotx);
    Calrotymat((a * 5 + 3) % 255, roty);
    Calrotzmat((a * 2 + 100) % 255, rotz);
    transform_vertices(0, 24);
    double cx = 0, cy = 0, cz = 0;
    for (int i = 0; i < 24; ++i) cx += p[i].x / 24.0, cy += p[i].y / 24.0, cz += p[i].z / 24.0;
    const int count = face_pass(0, 44);
    std::set<int> visible;
    for (int e = 0; e < count; ++e) visible.insert(indx[e].face);
    for (int f = 0; f < 44; ++f) {
      const vertexrec &A = p[facelist[f].a], &B = p[facelist[f].b], &C = p[facelist[f].c];
      const double ux = B.x - A.x, uy = B.y - A.y, uz = B.z - A.z, vx = C.x - A.x, vy = C.y - A.y, vz = C.z - A.z;
      double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
      // Outward: away from the centre of the convex gem.
      if (nx * (cx - A.x) + ny * (cy - A.y) + nz * (cz - A.z) > 0) nx = -nx, ny = -ny, nz = -nz;
      const double l = std::sqrt(nx * nx + ny * ny + nz * nz);
      if (std::fabs(nz / l) < 0.02) continue;  // edge-on: truncation decides
      EXPECT_EQ(visible.count(f) == 1, nz > 0) << "face " << f << " at angle step " << a;
      ++checked;
    }
  }
  EXPECT_GT(checked, 500);

  // The gem's winding as a signed volume in the file's frame; every closed
  // shape of every mesh must have the same sign.
  auto volume_sign_of_closed_shapes = [](const MeshCase& m, std::vector<double>& vols) {
    load(m);
    int first_v = 0, first_f = 0;
    for (const meshobj& o : m.objects) {
      std::set<std::pair<int, int>> edges;
      for (int f = first_f; f < first_f + o.faces; ++f) {
        const facerec& r = facelist[f];
        edges.insert({r.a, r.b});
        edges.insert({r.b, r.c});
        edges.insert({r.c, r.a});
      }
      // Components through shared vertices.
      std::vector<int> comp(o.verts);
      for (int i = 0; i < o.verts; ++i) comp[i] = i;
      std::function<int(int)> root = [&](int i) { return comp[i] == i ? i : comp[i] = root(comp[i]); };
      for (int f = first_f; f < first_f + o.faces; ++f) {
        const facerec& r = facelist[f];
        comp[root(r.b - first_v)] = root(r.a - first_v);
        comp[root(r.c - first_v)] = root(r.a - first_v);
      }
      std::map<int, double> vol;
      std::map<int, bool> open;
      for (int f = first_f; f < first_f + o.faces; ++f) {
        const facerec& r = facelist[f];
        const fvec3 &a = tst[r.a], &b = tst[r.b], &c = tst[r.c];
        const int k = root(r.a - first_v);
        vol[k] += a.x * (double(b.y) * c.z - double(b.z) * c.y) + a.y * (double(b.z) * c.x - double(b.x) * c.z) +
                  a.z * (double(b.x) * c.y - double(b.y) * c.x);
        if (!edges.count({r.b, r.a}) || !edges.count({r.c, r.b}) || !edges.count({r.a, r.c})) open[k] = true;
      }
      for (auto [k, v] : vol)
        if (!open[k]) vols.push_back(v);
      // An open sheet has no volume to tell its sides apart; its faces must
      // at least agree with their neighbours (a flipped face folds back).
      std::map<std::pair<int, int>, int> face_of;
      for (int f = first_f; f < first_f + o.faces; ++f) {
        const facerec& r = facelist[f];
        face_of[{r.a, r.b}] = face_of[{r.b, r.c}] = face_of[{r.c, r.a}] = f;
      }
      auto normal = [](int f) {
        const facerec& r = facelist[f];
        const fvec3 &a = tst[r.a], &b = tst[r.b], &c = tst[r.c];
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        const double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
        const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        return std::array<double, 3>{n[0] / l, n[1] / l, n[2] / l};
      };
      for (auto [e, f] : face_of) {
        if (!open[root(e.first - first_v)]) continue;
        auto g = face_of.find({e.second, e.first});
        if (g == face_of.end()) continue;
        const auto n1 = normal(f), n2 = normal(g->second);
        EXPECT_GT(n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2], -0.3) << "faces " << f << " and " << g->second << " fold";
      }
      first_v += o.verts;
      first_f += o.faces;
    }
  };
  std::vector<double> gem;
  volume_sign_of_closed_shapes({"zorbel.3", {{24, 44}}, 100.0f}, gem);
  ASSERT_EQ(gem.size(), 1u);
  for (const MeshCase& m : kMeshes) {
    SCOPED_TRACE(m.name);
    std::vector<double> vols;
    volume_sign_of_closed_shapes(m, vols);
    for (double v : vols) EXPECT_GT(v * gem[0], 0);
  }
}

// Draws the given faces of the current transform with the engine's Gouraud
// filler on a wiped page 0, centred as the parts centre their objects.
std::vector<uint8_t> draw_faces(const std::vector<int>& faces) {
  GFX_wipepage(0);
  for (int f : faces) {
    const facerec& r = facelist[f];
    Gouraudtria(p[r.a], p[r.b], p[r.c], 1, 1, 1, 320, 240);
  }
  return enginetest::snapshot();
}

std::vector<int> kept_faces(int nfaces) {
  std::vector<int> kept;
  const int count = face_pass(0, nfaces);
  for (int e = 0; e < count; ++e) kept.push_back(indx[e].face);
  return kept;
}

// The rocking of the Phong-mapping part: phix swings 66 steps either side of
// 192, two steps a frame, and repeats after 132 frames; the z turn is fixed.
void medallion_matrices(int t) {
  const int s = t <= 33 ? t : t <= 99 ? 66 - t : t - 132;
  Calrotymat(0, roty);
  Calrotxmat(192 - 2 * s, rotx);
  Calrotzmat(191, rotz);
}

// Both objects are seen from close by, where the face pass, which culls by
// the normal's z alone, drops faces that the eye still sees (the bowl's near
// inner wall, a relief's far side). Through a whole cycle of each part's
// motion no hole may open: every pixel that any face covers is covered by a
// face the pass keeps. A few pixels along the outline go to faces that the
// pass drops edge-on.
TEST(Meshes, NoHoleOpensThroughThePartsMotion) {
  struct Motion {
    int mesh;
    float scale;
    int frames;
    std::function<void(int)> matrices;
  };
  const Motion motions[] = {
      {4, 60.0f, 128,
       [](int t) {  // the bowl part: phix 2t, phiy (the z turn) 4t
         Calrotymat(0, roty);
         Calrotxmat(2 * t, rotx);
         Calrotzmat(4 * t % 256, rotz);
       }},
      {7, 19.0f, 132, medallion_matrices},
  };
  enginetest::init_page();
  for (const Motion& m : motions) {
    const MeshCase& mc = kMeshes[m.mesh];
    SCOPED_TRACE(mc.name);
    load(mc);
    const int nv = total_verts(mc), nf = total_faces(mc);
    scale_vertices(0, nv, m.scale);
    std::vector<int> every(nf);
    for (int f = 0; f < nf; ++f) every[f] = f;
    int worst = 0, worst_t = 0;
    for (int t = 0; t < m.frames; ++t) {
      m.matrices(t);
      transform_vertices(0, nv);
      const std::vector<uint8_t> all = draw_faces(every), seen = draw_faces(kept_faces(nf));
      int holes = 0;
      for (size_t k = 0; k < all.size(); ++k) holes += all[k] && !seen[k];
      if (holes > worst) worst = holes, worst_t = t;
    }
    EXPECT_LE(worst, 40) << "pixels seen through at frame " << worst_t;
  }
  GFX_wipepage(0);
}

// At its rest angle the medallion faces the viewer: its outline is as tall
// and wide as its texture box allows, and the part's turned light (from
// behind) still lights the star's facets, each a closed shape of its own
// with its vertex normals leaning back (the last 40 vertices of the first
// object).
TEST(Meshes, MedallionFacesTheViewerAtRest) {
  enginetest::init_page();
  const MeshCase& mc = kMeshes[7];
  load(mc);
  scale_vertices(0, 488, 19.0f);
  medallion_matrices(0);
  transform_vertices(0, 488);
  const std::vector<int> kept = kept_faces(806);
  const std::vector<uint8_t> seen = draw_faces(kept);
  int x0 = 640, x1 = -1, y0 = 480, y1 = -1;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (seen[y * 640 + x]) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  EXPECT_GE(x1 - x0, 80);
  EXPECT_GE(y1 - y0, 120);

  const vec3 kept_light = light;
  Normierevektor(-65536, -65536, -327680, &light);
  vertex_normal_pass(0, 488, 0, 806);
  shade_phong(int(kept.size()));
  int lit = 0;
  for (size_t e = 0; e < kept.size(); ++e) {
    const facerec& r = facelist[indx[e].face];
    if (r.a >= 370 && r.a < 410 && std::min({r.ca, r.cb, r.cc}) < 64) ++lit;
  }
  EXPECT_GE(lit, 10) << "star facets with a lit corner";
  light = kept_light;
  GFX_wipepage(0);
}

// The Phong-mapping part projects its texture flat onto zorbel.8: at scale
// 20 every vertex lies in x -34..31, y -51..49, so u and v stay in 0..255.
TEST(Meshes, ReliefFitsItsTextureBox) {
  load(kMeshes[7]);
  scale_vertices(0, 488, 20.0f);
  for (int i = 0; i < 488; ++i) {
    EXPECT_GE(point1[i].x, -34) << i;
    EXPECT_LE(point1[i].x, 31) << i;
    EXPECT_GE(point1[i].y, -51) << i;
    EXPECT_LE(point1[i].y, 49) << i;
    const int u = int((point1[i].x + 34) * 3.92), v = int((point1[i].y + 51) * 2.55);
    EXPECT_TRUE(u >= 0 && u <= 255 && v >= 0 && v <= 255) << i;
  }
}

// Two runs of the generator write the same bytes as the build did.
TEST(Meshes, GeneratorIsDeterministic) {
  const std::string gen = std::string(QUILLON_BUILD) + "/tools/meshgen/meshgen";
  support::TempDir dir_a("meshes-a"), dir_b("meshes-b");
  const std::string &a = dir_a.path, &b = dir_b.path;
  ASSERT_EQ(support::shell(support::quote(gen) + " " + support::quote(a)), 0);
  ASSERT_EQ(support::shell(support::quote(gen) + " " + support::quote(b)), 0);
  for (const MeshCase& m : kMeshes) {
    const std::string built = read_file(std::string(QUILLON_DATA) + "/" + m.name);
    ASSERT_FALSE(built.empty()) << m.name;
    EXPECT_EQ(read_file(a + "/" + m.name), built) << m.name;
    EXPECT_EQ(read_file(b + "/" + m.name), built) << m.name;
  }
}
