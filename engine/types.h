// Records shared by the engine's modules.
#pragma once
#include <cstdint>

// A vector of three signed 32-bit integers: model coordinates, or a 16.16
// direction (normals, the light).
struct vec3 {
  int32_t x, y, z;
};

// A transformed vertex.
struct vertexrec {
  int32_t mx, my, mz;  // intermediate values of the transform
  int32_t x, y, z;     // final view-space position
  int32_t u, v;        // object-fixed texture coordinates
  // The projection's quotients (-Zc * x) / (z - Zc) and (-Zc * y) / (z - Zc),
  // worked out with the position (project_vertex); eye: z = Zc, which has
  // no projection.
  int32_t qx = 0, qy = 0;
  bool eye = false;
};
