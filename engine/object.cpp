/*
 * Runs one object through the shared arrays; set_rotation comes first, because the vertex
 * transform reads its matrices.
 */
#include "engine/object.h"

#include "engine/i32math.h"

void set_rotation(const rotation& r) {
  Calrotymat(r.y, roty);
  Calrotxmat(r.x, rotx);
  Calrotzmat(r.z, rotz);
}

int object_pass(const object3d& o, const shading& s) {
  transform_vertices(o.firstvert, o.nverts);
  const int count = face_pass(o.firstface, o.nfaces);
  // Sums the norms that face_pass has just filled, culled faces included, into the gnorm the shade
  // rules read.
  vertex_normal_pass(o.firstvert, o.nverts, o.firstface, o.nfaces);
  quicksort(0, count - 1);
  switch (s.rule) {
    case shading::phong: shade_phong(count); break;
    case shading::intensity: shade_intensity(count, s.value); break;
    case shading::env: shade_env(count, s.value); break;
  }
  return count;
}
