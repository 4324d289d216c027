// The shared 3-D arrays and the steps of the per-frame object pipeline:
// mesh loading, scaling, transform, face pass, vertex normals, depth sort,
// shade rules and the caption motion.
#pragma once
#include <cstdint>

#include "engine/types.h"

struct fvec3 {
  float x, y, z;
};

struct facerec {
  int32_t a, b, c;     // corner vertex indices
  int32_t ca, cb, cc;  // per-corner shade value
  int32_t n;           // normal index
  int32_t ua, va, ub, vb, uc, vc;
};

struct indxrec {
  int32_t key, face;
};

constexpr int MAXVERT = 1200;
constexpr int MAXFACE = 2400;
constexpr int MAXP1 = 400;

extern fvec3 tst[MAXVERT];
extern vec3 point1[MAXVERT], point[MAXVERT], point2[MAXVERT];
extern vertexrec p[MAXVERT];
extern vertexrec p1[MAXP1];
extern facerec facelist[MAXFACE];
extern vec3 norms[MAXFACE];
extern vec3 gnorm[MAXVERT];
extern indxrec indx[MAXFACE];

extern vec3 light;
constexpr int32_t Zc = 100;

extern uint8_t phix, phiy, phiz, phix1, phiy1, phiz1;
extern int32_t rotx[9], roty[9], rotz[9], rotx1[9], roty1[9], rotz1[9];
extern int32_t timer, pos, pos1;

// point1[i] = trunc(tst[i] * s) for i in first .. first + count - 1.
void scale_vertices(int first, int count, float s);
// The vertex transform with rotx, roty, rotz, from point1 into p (u and v
// stay as they are). Eight vertices at a time with AVX2 where the processor
// has it (the same records), one at a time otherwise.
void transform_vertices(int first, int count);
void transform_vertices_scalar(int first, int count);
#if defined(__x86_64__) || defined(__i386__)
void transform_vertices_avx2(int first, int count);  // only on a processor with AVX2
#endif
// Also projects the vertex (project_vertex).
void transform_vertex(const vec3& in, vertexrec& out);
// The quotients of the projection sx = cx + (-Zc * x) / (z - Zc), likewise
// sy, from the vertex's position: a pure function of it, so a vertex met by
// every face around it is divided once a frame. Truncating divisions, the
// products wrapping in 32 bits; INT32_MIN / -1 wraps too.
void project_vertex(vertexrec& v);
// Face pass over faces first .. first + count - 1; returns the number of
// visible faces, listed in indx from 0. Eight faces at a time with AVX2
// where the processor has it (the same normals, list and keys; an entry of
// indx past the visible ones may change), one at a time otherwise.
int face_pass(int first, int count);
int face_pass_scalar(int first, int count);
#if defined(__x86_64__) || defined(__i386__)
int face_pass_avx2(int first, int count);  // only on a processor with AVX2
#endif
void vertex_normal_pass(int firstvert, int nverts, int firstface, int nfaces);
void quicksort(int lo, int hi);
// Dot product of a vertex normal with light, in 16.16.
int32_t light_dot(const vec3& n);
// Shade rules over the sorted visible list of count entries.
void shade_phong(int count);                      // ca, cb, cc = angle in degrees
void shade_intensity(int count, int32_t scale);   // ca, cb, cc = d * scale / 65536, 0 if d <= 0
void shade_env(int count, int32_t offset);        // ua .. vc from the normals' x and y
int32_t phong_angle(int32_t d);
// The caption that rises from below and sinks again; text2 goes 25 rows lower.
void caption_motion(int32_t& row, int32_t& flag, const char* text, const char* text2 = nullptr);
