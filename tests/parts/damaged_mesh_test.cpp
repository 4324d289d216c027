// Texture coordinates from meshes far beyond any model: the sphere and
// planar maps of the bowl, the bump part and the Phong-mapping part.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/pipeline.h"
#include "parts/common.h"
#include "parts/partcalc.h"

namespace {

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

}  // namespace
