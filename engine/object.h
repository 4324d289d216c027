// One object's frame through the pipeline: its matrices, then the object
// pass (vertex transform, face pass, vertex normals, depth sort, shade pass),
// then the draw pass over its visible faces, back to front.
#pragma once
#include <cstdint>

#include "engine/pipeline.h"

// An object of the shared arrays: a range of vertices and one of faces.
struct object3d {
  int firstvert, nverts, firstface, nfaces;
};

// Table angles of the three rotations, in the order their matrices are
// built: about y (roty), about x (rotx), about z (rotz).
struct rotation {
  int y, x, z;
};

// The shade rule an object is drawn with, and its value: the scale of the
// intensity rule, the offset of the environment coordinates.
struct shading {
  enum rule_t { phong, intensity, env } rule;
  int32_t value = 0;
};

void set_rotation(const rotation& r);
// Returns the number of visible faces, listed in indx from 0 in drawing
// order and shaded with s.
int object_pass(const object3d& o, const shading& s);

// The draw pass: draw(face, p[a], p[b], p[c]) for the first count entries
// of indx, in order.
template <class Draw>
void draw_visible(int count, Draw&& draw) {
  for (int i = 0; i < count; ++i) {
    const facerec& f = facelist[indx[i].face];
    draw(f, p[f.a], p[f.b], p[f.c]);
  }
}

template <class Draw>
void draw_object(const object3d& o, const rotation& r, const shading& s, Draw&& draw) {
  set_rotation(r);
  draw_visible(object_pass(o, s), draw);
}
