// Normalising many vectors at once gives exactly what Normierevektor gives
// one by one: ordinary normals, zero vectors (left as they are), very short
// and very long ones (factors beyond 32 bits), odd and even counts.
#include "engine/i32math.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

TEST(Normalise, ManyAtOnceAsOneByOne) {
  std::mt19937 rnd(11);
  std::vector<vec3> in = {{0, 0, 0},       {1, 0, 0},       {0, 0, -1},          {3, 4, 12},
                          {INT_MIN, 0, 0}, {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN},
                          {65536, 0, 0},   {-12612, -12612, 63060},     {0, 0, 0}};
  for (int k = 0; k < 2000; ++k) {
    const int shift = int(rnd() % 32);
    in.push_back({int32_t(rnd()) >> shift, int32_t(rnd()) >> shift, int32_t(rnd()) >> shift});
  }
  for (size_t n : {in.size(), in.size() - 1, size_t(1), size_t(0)}) {
    std::vector<vec3> want(in.begin(), in.begin() + long(n)), got = want;
    for (vec3& v : want) Normierevektor(v.x, v.y, v.z, &v);
    Normierevektor_all(got.data(), int(n));
    for (size_t i = 0; i < n; ++i) {
      ASSERT_EQ(got[i].x, want[i].x) << i;
      ASSERT_EQ(got[i].y, want[i].y) << i;
      ASSERT_EQ(got[i].z, want[i].z) << i;
    }
  }
}
