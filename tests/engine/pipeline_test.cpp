// The per-frame object pipeline: transform, face pass, vertex normals,
// depth sort, shade rules, caption motion and mesh loading.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "driver/demo.h"
#include "engine/i32math.h"
#include "engine/mesh.h"
#include "engine/pipeline.h"
#include "tests/support/files.h"
#include "tests/support/restore.h"

namespace {

void set_p(int i, int32_t x, int32_t y, int32_t z) {
  p[i] = {};
  p[i].x = x;
  p[i].y = y;
  p[i].z = z;
}

void set_face(int f, int32_t a, int32_t b, int32_t c, int32_t n = 0) {
  facelist[f] = facerec{};
  facelist[f].a = a;
  facelist[f].b = b;
  facelist[f].c = c;
  facelist[f].n = n;
}

struct Pipeline : ::testing::Test {
  static void SetUpTestSuite() { Calcsinus(SinTab, CosTab); }
  void SetUp() override { Normierevektor(-65536, -65536, 327680, &light); }
};

TEST_F(Pipeline, StartupLight) {
  EXPECT_EQ(light.x, -12612);
  EXPECT_EQ(light.y, -12612);
  EXPECT_EQ(light.z, 63060);
}

TEST_F(Pipeline, TransformTruncatesAfterEveryStep) {
  // Cos(10) = 125, Sin(10) = 32.
  const struct {
    int ax, ay, az;
    vec3 in;
    vertexrec out;
  } cases[] = {
      {0, 0, 0, {10, 20, 30}, {10, 20, 30, 10, 20, 30, 0, 0}},
      // -125 / 128 and -32 / 128 truncate to 0, not -1.
      {0, 10, 0, {-1, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {0, 10, 0, {100, 0, 50}, {85, 0, 73, 85, 0, 73, 0, 0}},
      // The x and z matrices get their minus signs from the transform.
      {10, 0, 10, {100, 0, 0}, {100, -25, 0, 97, -24, 6, 0, 0}},
  };
  for (auto& c : cases) {
    Calrotxmat(c.ax, rotx);
    Calrotymat(c.ay, roty);
    Calrotzmat(c.az, rotz);
    vertexrec r{};
    r.u = 0;
    r.v = 0;
    transform_vertex(c.in, r);
    SCOPED_TRACE(::testing::Message() << c.ax << " " << c.ay << " " << c.az);
    EXPECT_EQ(r.mx, c.out.mx);
    EXPECT_EQ(r.my, c.out.my);
    EXPECT_EQ(r.mz, c.out.mz);
    EXPECT_EQ(r.x, c.out.x);
    EXPECT_EQ(r.y, c.out.y);
    EXPECT_EQ(r.z, c.out.z);
  }
  // u and v are left alone.
  point1[5] = {1, 2, 3};
  p[5].u = 77;
  p[5].v = 88;
  transform_vertices(5, 1);
  EXPECT_EQ(p[5].u, 77);
  EXPECT_EQ(p[5].v, 88);
}

TEST_F(Pipeline, ScaleTruncatesTowardZero) {
  tst[0] = {1.25f, -1.25f, 0.49f};
  scale_vertices(0, 1, 20.0f);
  EXPECT_EQ(point1[0].x, 25);
  EXPECT_EQ(point1[0].y, -25);
  EXPECT_EQ(point1[0].z, 9);
  tst[1] = {-0.07f, 0.0f, 3.0f};
  scale_vertices(1, 1, 10.0f);
  EXPECT_EQ(point1[1].x, 0);
  EXPECT_EQ(point1[1].z, 30);
}

// Coordinates from the show's meshes whose product with the scale lies just
// below an integer: a single-precision product rounds it up to that integer,
// the exact product truncates below it. The integer scales are the galleon's
// growing scale and the medallion's growth factor.
TEST_F(Pipeline, ScaleTruncatesTheExactProduct) {
  struct Case { float v, s; int32_t want; };
  const Case cases[] = {
      {3.8f, 20.0f, 75},      {-0.45f, 20.0f, -8},  {0.35f, 20.0f, 6}, {0.9f, 10.0f, 8},
      {-3.8f, float(25), -94}, {0.7f, float(10), 6}, {1.1f, 10.0f, 11},  // just above: 11.0000002
  };
  for (const Case& c : cases) {
    tst[0] = {c.v, -c.v, 0.0f};
    scale_vertices(0, 1, c.s);
    EXPECT_EQ(point1[0].x, c.want) << c.v << " x " << c.s;
    EXPECT_EQ(point1[0].y, -c.want) << -c.v << " x " << c.s;
  }
}

TEST_F(Pipeline, FacePassKeepsFrontFacesWithTheirDepth) {
  set_p(0, 0, 0, -1);
  set_p(1, 0, 10, -1);
  set_p(2, 10, 0, 0);
  set_p(3, 0, 0, 10);
  set_face(0, 0, 1, 2);  // counter-clockwise: visible
  set_face(1, 0, 2, 1);  // clockwise: hidden
  set_face(2, 0, 3, 2);  // edge-on, normal z exactly 0: visible
  set_p(4, 0, 0, 0);
  set_p(5, 0, 10, 0);
  set_p(6, 10, 0, 0);
  set_face(3, 4, 5, 6);
  indx[1] = {99, 99};
  EXPECT_EQ(face_pass(0, 3), 2);
  EXPECT_EQ(indx[0].face, 0);
  EXPECT_EQ(indx[0].key, 0);  // -2 / 3 truncates to 0
  EXPECT_EQ(indx[1].face, 2);
  EXPECT_EQ(indx[1].key, 3);  // (-1 + 10 + 0) / 3
  EXPECT_GT(norms[0].z, 0);
  EXPECT_LT(norms[1].z, 0);
  EXPECT_EQ(norms[2].z, 0);
  // A range later in the list is numbered from 0 in indx, by face index.
  EXPECT_EQ(face_pass(3, 1), 1);
  EXPECT_EQ(indx[0].face, 3);
}

TEST_F(Pipeline, VertexNormalsSumEveryFace) {
  set_face(10, 20, 21, 22, 10);
  set_face(11, 20, 22, 23, 11);
  norms[10] = {0, 0, 65536};
  norms[11] = {65536, 0, 0};  // a hidden face counts as much as a visible one
  gnorm[24] = {5, 5, 5};
  vertex_normal_pass(20, 5, 10, 2);
  EXPECT_EQ(gnorm[20].x, 46340);
  EXPECT_EQ(gnorm[20].z, 46340);
  EXPECT_EQ(gnorm[21].z, 65536);
  EXPECT_EQ(gnorm[23].x, 65536);
  EXPECT_EQ(gnorm[24].x, 0);  // used by no face
  EXPECT_EQ(gnorm[24].z, 0);
}

TEST_F(Pipeline, QuicksortOrderOfEqualKeys) {
  const int32_t keys[] = {5, 3, 5, 1, 3};
  for (int k = 0; k < 5; ++k) indx[k] = {keys[k], k};
  quicksort(0, 4);
  // Traced by hand through the partition: equal keys leave index order.
  const indxrec want[] = {{1, 3}, {3, 4}, {3, 1}, {5, 0}, {5, 2}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(indx[k].key, want[k].key) << k;
    EXPECT_EQ(indx[k].face, want[k].face) << k;
  }
  // An empty list reads indx[0] as the pivot and changes nothing.
  indx[0] = {42, 7};
  quicksort(0, -1);
  EXPECT_EQ(indx[0].key, 42);
  EXPECT_EQ(indx[0].face, 7);
}

TEST_F(Pipeline, QuicksortSorts) {
  std::mt19937 rng(5);
  for (int n : {1, 2, 3, 17, 2400}) {
    std::vector<int> count(64, 0);
    for (int k = 0; k < n; ++k) {
      indx[k] = {int32_t(rng() % 64) - 32, k};
      count[indx[k].key + 32]++;
    }
    quicksort(0, n - 1);
    for (int k = 0; k < n; ++k) {
      if (k) {
        ASSERT_LE(indx[k - 1].key, indx[k].key) << n;
      }
      count[indx[k].key + 32]--;
    }
    for (int c : count) ASSERT_EQ(c, 0);
  }
}

TEST_F(Pipeline, ShadeRules) {
  // light_dot against the start-up light; vertex normals along and against it.
  const vec3 along = light, away = {-light.x, -light.y, -light.z};
  EXPECT_EQ(light_dot(along), 65531);
  EXPECT_EQ(light_dot(away), -65534);

  const struct {
    int32_t d, intensity, angle;
  } cases[] = {
      {65536, 75, 0}, {65531, 74, 0}, {0, 0, 90},   {-1, 0, 90}, {-65534, 0, 179},
      {-65536, 0, 180},
      // Just beyond the range: the arc cosine sees -1 or 1.
      {-65537, 0, 180}, {65537, 75, 0},
  };
  for (auto& c : cases) {
    EXPECT_EQ(phong_angle(c.d), c.angle) << c.d;
  }

  // Through the pass: one visible face, corners a, b, c.
  gnorm[0] = along;
  gnorm[1] = away;
  gnorm[2] = {65536, -65536, 0};
  set_face(0, 0, 1, 2);
  indx[0] = {0, 0};
  shade_phong(1);
  EXPECT_EQ(facelist[0].ca, 0);
  EXPECT_EQ(facelist[0].cb, 179);
  shade_intensity(1, 75);
  EXPECT_EQ(facelist[0].ca, 74);
  EXPECT_EQ(facelist[0].cb, 0);
  shade_env(1, 128);
  EXPECT_EQ(facelist[0].ua, 128 + 12612 * -127 / 65536);
  EXPECT_EQ(facelist[0].uc, 255);
  EXPECT_EQ(facelist[0].vc, 1);
  EXPECT_EQ(facelist[0].ub, 128 + 12612 * 127 / 65536);
}

TEST_F(Pipeline, CaptionRisesAndSinks) {
  int32_t row = 490, flag = 0;
  int frames = 0;
  while (flag == 0) {
    caption_motion(row, flag, "X");
    ++frames;
  }
  EXPECT_EQ(frames, 26);
  EXPECT_EQ(row, 438);
  while (row < 480) {
    caption_motion(row, flag, "X", "Y");
    ++frames;
  }
  EXPECT_EQ(frames, 68);
}

// Mesh files are written into a directory of the test's own.
struct Mesh : Pipeline {
  support::TempDir tmp{"mesh"};
  support::Restore<std::string> data_dir{dir, tmp.path + "/"};
  void write(const char* name, const std::string& text) { support::write_file(tmp / name, text); }
};

TEST_F(Mesh, LoadsObjectsWithOffsetIndices) {
  write("zorbel.t",
        "0 0 0\n1.5 -2 3e1\n"
        "0 1 0\n"
        "1 0 1\n"  // one face of the first object
        "-1 -1 -1 2 2 2\n7 7 7\n"
        "2 1 0  0 2 1\n"
        "trailing numbers are ignored");
  set_face(3, 9, 9, 9, 77);
  load_mesh("zorbel.t", {{3, 1}, {3, 2}});
  EXPECT_FLOAT_EQ(tst[1].x, 1.5f);
  EXPECT_FLOAT_EQ(tst[1].y, -2.0f);
  EXPECT_FLOAT_EQ(tst[1].z, 30.0f);
  EXPECT_FLOAT_EQ(tst[5].x, 7.0f);
  const int32_t want[3][4] = {{1, 0, 1, 0}, {5, 4, 3, 1}, {3, 5, 4, 2}};
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(facelist[f].a, want[f][0]) << f;
    EXPECT_EQ(facelist[f].b, want[f][1]) << f;
    EXPECT_EQ(facelist[f].c, want[f][2]) << f;
    EXPECT_EQ(facelist[f].n, want[f][3]) << f;
  }
  EXPECT_EQ(facelist[3].n, 77);  // beyond the file: untouched
}

TEST_F(Mesh, BadFilesEndTheShow) {
  const struct {
    const char* text;  // nullptr: no file
    int v1, f1, v2, f2;
    const char* why;
  } cases[] = {
      {nullptr, 3, 1, 0, 0, "cannot be opened"},
      {"0 0 0 1 1 1 2 2", 3, 1, 0, 0, "short or malformed vertex list"},
      {"0 0 0 1 1 1 2 2 2 0 1", 3, 1, 0, 0, "short or malformed face list"},
      {"0 0 0 1 1 x 2 2 2 0 1 2", 3, 1, 0, 0, "short or malformed vertex list"},
      {"0 0 0 1 1 1 2 2 2 0 1 z", 3, 1, 0, 0, "short or malformed face list"},
      {"0 0 0 1 1 1 2 2 2 0 1 3", 3, 1, 0, 0, "face corner outside its object"},
      {"0 0 0 1 1 1 2 2 2 0 -1 2", 3, 1, 0, 0, "face corner outside its object"},
      // 3 is a vertex of the file, but not of the second object's own two.
      {"0 0 0 1 1 1 2 2 2 0 1 2 5 5 5 6 6 6 0 1 2", 3, 1, 2, 1, "face corner outside its object"},
      {"", 1201, 0, 0, 0, "more vertices or faces than the arrays hold"},
      {"", 600, 0, 601, 0, "more vertices or faces than the arrays hold"},
      {"", 3, 2401, 0, 0, "more vertices or faces than the arrays hold"},
      {"", -1, 0, 0, 0, "negative vertex or face count"},
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (auto& c : cases) {
    if (c.text) write("zorbel.x", c.text);
    // One line, naming the file.
    // (The death test runs in a fresh process with a directory of its own.)
    std::string msg = std::string("^quillon: mesh file [^ ]*/quillon-mesh-[^/]*/zorbel\\.x: ") + c.why + "\n$";
    EXPECT_EXIT(load_mesh("zorbel.x", {{c.v1, c.f1}, {c.v2, c.f2}}), ::testing::ExitedWithCode(1),
                msg)
        << (c.text ? c.text : "(no file)");
    std::filesystem::remove(tmp / "zorbel.x");
  }
}

}  // namespace
