// Texture and bump coordinates of the bowl, bump and Phong-mapping parts at
// the points where their guarded divisions and seams lie.
#include <gtest/gtest.h>

#include "engine/pipeline.h"
#include "parts/common.h"
#include "parts/partcalc.h"

namespace {

struct coord_case {
  int32_t x, y, z;
  int32_t u, v;
};

// Several magnitudes for which r * (1 / r) is exactly 1.
constexpr int32_t lengths[] = {1, 35, 59, 60, 90};

}  // namespace

TEST(Bowl, LatitudeLongitudeAtOriginPolesAndAxes) {
  int32_t u, v;
  sphere_uv(0, 0, 0, 255.0, u, v);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 0);
  for (int32_t r : lengths) {
    const coord_case cases[] = {
        {0, r, 0, 0, 255},    // +y pole
        {0, -r, 0, 0, 0},     // -y pole
        {r, 0, 0, 0, 127},    // +x: longitude 0, on the equator
        {-r, 0, 0, 127, 127}, // -x: half a turn, 127.5 truncated
        {0, 0, r, 63, 127},   // +z: a quarter turn
        {0, 0, -r, 191, 127}, // -z: three quarters
    };
    for (const auto& c : cases) {
      sphere_uv(c.x, c.y, c.z, 255.0, u, v);
      EXPECT_EQ(u, c.u) << "(" << c.x << ", " << c.y << ", " << c.z << ")";
      EXPECT_EQ(v, c.v) << "(" << c.x << ", " << c.y << ", " << c.z << ")";
    }
  }
}

TEST(Bowl, PoleOfLength49RoundsBelowTheTop) {
  // The unit vector is Y * (1 / r); for r = 49 that is just below 1, so the
  // pole's latitude truncates one step short. A division Y / r would give 1.
  int32_t u, v;
  sphere_uv(0, 49, 0, 255.0, u, v);
  EXPECT_EQ(v, 254);
  sphere_uv(0, 49, 0, 127.0, u, v);
  EXPECT_EQ(v, 126);
}

TEST(Bowl, CoordinatesStayInTextureRange) {
  // Every point of a 61-cube around the origin, the bowl's model range at
  // scale 60 and beyond: no NaN from an inverse sine or cosine of a unit
  // vector component that rounded past 1.
  for (int32_t x = -30; x <= 30; ++x)
    for (int32_t y = -30; y <= 30; ++y)
      for (int32_t z = -30; z <= 30; ++z) {
        int32_t u, v;
        sphere_uv(x * 3, y * 3, z * 3, 255.0, u, v);
        ASSERT_TRUE(u >= 0 && u <= 255 && v >= 0 && v <= 255) << x << " " << y << " " << z;
        sphere_uv(x * 3, y * 3, z * 3, 127.0, u, v);
        ASSERT_TRUE(u >= 0 && u <= 126 && v >= 0 && v <= 127) << x << " " << y << " " << z;
      }
}

TEST(BumpPart, SphericalCoordinatesAtOriginPolesAndAxes) {
  int32_t u, v;
  sphere_uv(0, 0, 0, 127.0, u, v);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 0);
  for (int32_t r : lengths) {
    const coord_case cases[] = {
        {0, r, 0, 0, 127},   // y > 0
        {0, -r, 0, 0, 0},    // y < 0
        {-r, 0, 0, 63, 63},  // z = 0, x < 0: half a turn of 127
        {r, 0, 0, 0, 63},    // z = 0, x > 0
        {-r, r, 0, 63, 95},  // z = 0 off the equator takes the same branch
        {0, 0, r, 31, 63},   // a quarter turn
        {0, 0, -r, 95, 63},  // three quarters
    };
    for (const auto& c : cases) {
      sphere_uv(c.x, c.y, c.z, 127.0, u, v);
      EXPECT_EQ(u, c.u) << "(" << c.x << ", " << c.y << ", " << c.z << ")";
      EXPECT_EQ(v, c.v) << "(" << c.x << ", " << c.y << ", " << c.z << ")";
    }
  }
}

TEST(PhongTex, PlanarCoordinates) {
  const struct {
    int32_t x, y, u, v;
  } cases[] = {
      {-34, -51, 0, 0},
      {31, 49, 254, 254},  // 100 x 2.55 in double is just below 255
      {0, 0, 133, 130},
      // Outside the mapped box the coordinates are held at the texture's
      // edge: the texel lookup has no bounds of its own.
      {40, 60, 255, 255},
      {-40, -60, 0, 0},
  };
  for (const auto& c : cases) {
    int32_t u, v;
    phongtex_uv(c.x, c.y, u, v);
    EXPECT_EQ(u, c.u) << c.x << ", " << c.y;
    EXPECT_EQ(v, c.v) << c.x << ", " << c.y;
  }
}

TEST(DamagedMesh, TextureCoordinatesStayInTheMap) {
  // Mesh values far beyond any model: scaled, they leave the 32-bit range
  // (the scaling gives INT32_MIN), overflow the planar products, or wrap the
  // sphere's sum of squares negative, whose root is NaN. The coordinates stay
  // within the texture and every conversion is defined (the sanitizer tree
  // checks float-to-integer casts).
  const fvec3 saved_tst = tst[0];
  const vec3 saved_point1 = point1[0];
  const struct {
    fvec3 value;
    float scale;
    double map;  // 255 the bowl, 127 the bump part, 0 the Phong-mapping part
  } cases[] = {
      {{500, 500, 500}, 60.0f, 255.0},   // sum of squares 2.7e9 wraps negative
      {{1000, 1000, 1000}, 35.0f, 127.0},
      {{1e9f, 1e9f, 1e9f}, 60.0f, 255.0},  // every coordinate out of range
      {{1e8f, 1e8f, 0}, 20.0f, 0},         // 2e9: in range, its product not
      {{1e9f, -1e9f, 0}, 20.0f, 0},
      {{-1e8f, -1e8f, 0}, 20.0f, 0},
  };
  for (const auto& c : cases) {
    tst[0] = c.value;
    scale_vertices(0, 1, c.scale);
    const vec3 m = point1[0];
    int32_t u, v;
    if (c.map > 0)
      sphere_uv(m.x, m.y, m.z, c.map, u, v);
    else
      phongtex_uv(m.x, m.y, u, v);
    const int32_t top = c.map > 0 ? int32_t(c.map) : 255;
    EXPECT_TRUE(u >= 0 && u <= top && v >= 0 && v <= top)
        << c.value.x << " " << c.value.y << " " << c.value.z << ": " << u << ", " << v;
  }
  tst[0] = saved_tst;
  point1[0] = saved_point1;
}
