/*
 * Reads a text mesh in one forward pass, with the caller's object counts deciding where each
 * vertex and face list ends. Any failed check goes to mesh_fail, which does not return, so
 * load_mesh has no error result. Numbers left in the file after the last object are not looked at.
 */
#include "engine/mesh.h"

#include "engine/pipeline.h"
#include "platform/host/files.h"
#include "platform/run/datadir.h"
#include "platform/run/exit.h"

#include <cstdio>
#include <memory>

[[noreturn]] static void mesh_fail(const char* why) {
  std::fprintf(stderr, "quillon: mesh file %s: %s\n", fname, why);
  sys_exit(1);
}

void load_mesh(const char* name, std::initializer_list<meshobj> objects) {
  // Comes before the checks because mesh_fail prints fname.
  build_fname(name);
  // The counts come from the part; they must fit the arrays before anything
  // is read.
  long verts = 0, faces = 0;
  for (const meshobj& o : objects) {
    if (o.verts < 0 || o.faces < 0) mesh_fail("negative vertex or face count");
    verts += o.verts;
    faces += o.faces;
    if (verts > MAXVERT || faces > MAXFACE) mesh_fail("more vertices or faces than the arrays hold");
  }
  // unique_ptr skips its deleter for a null pointer, so a failed open never reaches fclose.
  struct closer {
    void operator()(FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<FILE, closer> file(host_open_data(fname));
  if (!file) mesh_fail("cannot be opened");
  FILE* f = file.get();

  int first = 0, face = 0;
  for (const meshobj& o : objects) {
    for (int i = first; i < first + o.verts; ++i) {
      fvec3& t = tst[i];
      if (std::fscanf(f, "%g %g %g", &t.x, &t.y, &t.z) != 3) mesh_fail("short or malformed vertex list");
    }
    for (int k = 0; k < o.faces; ++k, ++face) {
      facerec& r = facelist[face];
      if (std::fscanf(f, "%d %d %d", &r.a, &r.b, &r.c) != 3) mesh_fail("short or malformed face list");
      // A corner outside its own object would address vertices of another
      // object or beyond the arrays.
      for (int32_t c : {r.a, r.b, r.c})
        if (c < 0 || c >= o.verts) mesh_fail("face corner outside its object");
      // Done after the range check, which needs the object's own numbering: behind an object of 8
      // vertices, corner 0 becomes 8.
      r.a += first;
      r.b += first;
      r.c += first;
    }
    first += o.verts;
  }
  file.reset();
  // The face pass stores face k's normal in norms[k], and vertex_normal_pass finds it through n.
  for (int k = 0; k < face; ++k) facelist[k].n = k;
}
