// The show's mesh files: vertex lists and face lists of one or more
// objects, read into the pipeline's arrays.
#pragma once
#include <initializer_list>

// One object of a mesh file: its vertex and face counts.
struct meshobj {
  int verts, faces;
};
// Loads dir + name: the objects one after the other into tst and facelist
// from index 0, face indices offset by the object's first vertex, and
// facelist[f].n = f. A file that is missing, short or malformed ends the
// show with a message (exit code 1); counts beyond the capacities are refused.
void load_mesh(const char* name, std::initializer_list<meshobj> objects);
