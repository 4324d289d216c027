// The face pass's AVX2 lanes against the one-face-at-a-time pass: the same
// normals for every face, the same visible list and depth keys, over the
// show's coordinates, over coordinates whose brackets wrap and whose normals
// are very long or zero, and for counts that leave a tail of 1 to 7 faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/cpu.h"
#include "engine/i32math.h"
#include "engine/pipeline.h"

namespace {

#if defined(__x86_64__) || defined(__i386__)
TEST(FacePass, Avx2MatchesScalar) {
  if (!cpu_avx2()) GTEST_SKIP() << "no AVX2 on this processor";
  const std::vector<vertexrec> saved_p(std::begin(p), std::end(p));
  const std::vector<facerec> saved_faces(std::begin(facelist), std::end(facelist));
  const std::vector<vec3> saved_norms(std::begin(norms), std::end(norms));
  const std::vector<indxrec> saved_indx(std::begin(indx), std::end(indx));

  std::mt19937 rng(3);
  auto any = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  for (int round = 0; round < 60; ++round) {
    // Show-like positions, positions whose brackets wrap, and a few points
    // so that many faces are degenerate (zero normals).
    const int32_t reach = round % 3 == 0 ? 300 : round % 3 == 1 ? 2000000000 : 2;
    const int nverts = any(3, MAXVERT);
    for (int i = 0; i < nverts; ++i) {
      p[i] = {};
      p[i].x = any(-reach, reach);
      p[i].y = any(-reach, reach);
      p[i].z = any(-reach, reach);
    }
    const int first = any(0, 20), count = round < 8 ? round : any(0, MAXFACE - first);
    for (int f = first; f < first + count; ++f) {
      facelist[f] = {};
      facelist[f].a = any(0, nverts - 1);
      facelist[f].b = any(0, nverts - 1);
      facelist[f].c = any(0, nverts - 1);
    }
    const int want = face_pass_scalar(first, count);
    const std::vector<vec3> want_norms(norms + first, norms + first + count);
    const std::vector<indxrec> want_indx(indx, indx + want);
    std::fill(std::begin(norms), std::end(norms), vec3{7, 7, 7});
    ASSERT_EQ(face_pass_avx2(first, count), want) << round;
    for (int k = 0; k < count; ++k) {
      const vec3 &a = norms[first + k], &b = want_norms[k];
      ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << "round " << round << " face " << first + k;
    }
    for (int k = 0; k < want; ++k)
      ASSERT_TRUE(indx[k].key == want_indx[k].key && indx[k].face == want_indx[k].face) << round << " " << k;
  }

  std::copy(saved_p.begin(), saved_p.end(), std::begin(p));
  std::copy(saved_faces.begin(), saved_faces.end(), std::begin(facelist));
  std::copy(saved_norms.begin(), saved_norms.end(), std::begin(norms));
  std::copy(saved_indx.begin(), saved_indx.end(), std::begin(indx));
}

// The vertex transform's AVX2 lanes against the one-vertex-at-a-time
// transform: the same records (u and v left as they were) with the show's
// matrices and points, with matrices and points whose products wrap, with
// vertices on the eye plane (no quotients) and next to it (divisor -1 and
// 1), and for counts that leave a tail of 1 to 7 vertices.
TEST(TransformVertices, Avx2MatchesScalar) {
  if (!cpu_avx2()) GTEST_SKIP() << "no AVX2 on this processor";
  const std::vector<vertexrec> saved_p(std::begin(p), std::end(p));
  const std::vector<vec3> saved_point1(std::begin(point1), std::end(point1));
  int32_t* const mats[3] = {rotx, roty, rotz};
  std::vector<int32_t> saved_mats;
  for (int32_t* m : mats) saved_mats.insert(saved_mats.end(), m, m + 9);

  std::mt19937 rng(4);
  auto any = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  for (int round = 0; round < 30; ++round) {
    const int kind = round % 3;  // the show's, wrapping, the identity near the eye plane
    if (kind == 0) {
      Calrotxmat(any(0, 255), rotx);
      Calrotymat(any(0, 255), roty);
      Calrotzmat(any(0, 255), rotz);
    }
    for (int32_t* m : mats)
      for (int k = 0; k < 9; ++k)
        if (kind == 1) m[k] = any(INT32_MIN, INT32_MAX);
        else if (kind == 2) m[k] = k % 4 == 0 ? 128 : 0;
    const int first = any(0, 20), count = round < 8 ? round : any(0, MAXVERT - first);
    for (int i = first; i < first + count; ++i) {
      const int32_t reach = kind == 1 ? INT32_MAX : 3000;
      point1[i] = {any(-reach, reach), any(-reach, reach), kind == 2 ? Zc + any(-1, 1) : any(-reach, reach)};
      p[i] = {};
      p[i].u = i;
      p[i].v = -i;
    }
    transform_vertices_scalar(first, count);
    const std::vector<vertexrec> want(p + first, p + first + count);
    for (int i = first; i < first + count; ++i) {  // stale figures, to be overwritten
      p[i] = {7, 7, 7, 7, 7, 7, i, -i};
      p[i].qx = p[i].qy = 7;
      p[i].eye = true;
    }
    transform_vertices_avx2(first, count);
    for (int k = 0; k < count; ++k) {
      const vertexrec &a = p[first + k], &b = want[k];
      ASSERT_TRUE(a.mx == b.mx && a.my == b.my && a.mz == b.mz && a.x == b.x && a.y == b.y && a.z == b.z &&
                  a.u == b.u && a.v == b.v && a.qx == b.qx && a.qy == b.qy && a.eye == b.eye)
          << "round " << round << " vertex " << first + k;
    }
  }

  std::copy(saved_p.begin(), saved_p.end(), std::begin(p));
  std::copy(saved_point1.begin(), saved_point1.end(), std::begin(point1));
  for (int m = 0; m < 3; ++m) std::copy(saved_mats.begin() + 9 * m, saved_mats.begin() + 9 * m + 9, mats[m]);
}
#endif

}  // namespace
