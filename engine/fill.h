// The triangle fillers: one scan-conversion core (engine/fill_core.h), one
// pixel rule per filler, and the projecting front ends. Pixels are clipped
// to 0 < x < 640, 0 < y < 480; the edges are walked over the visible rows
// only, with the accumulators they have there. A front end
// skips a triangle with a corner on the eye plane (z = Zc), which has no
// projection.
#pragma once
#include <cstdint>

#include "engine/types.h"

struct scrvert {
  int16_t x, y;
};

extern uint8_t texmap[131072];
extern int32_t rndm;
// The fillers work out rows sixteen at a time in AVX-512 lanes (the same
// pixels) where the processor has them; chosen at start-up.
extern bool fill_lanes;

void spoly3(const scrvert* S, int c0, int c1, int c2);
void Texture_poly3(const scrvert* S, int ua, int va, int ub, int vb, int uc, int vc, int t);
void GorTex_poly3(const scrvert* S, int ua, int va, int ub, int vb, int uc, int vc, int sa, int sb, int sc, int t);
void mTexture_poly3(const scrvert* S, int ua, int va, int ub, int vb, int uc, int vc);
void V_Fastphong_poly3(const scrvert* S, int aa, int ab, int ac);
// count triangles drawn as V_Fastphong_poly3 draws each in turn: S[k] the
// corners and a[k] the angles of the k-th.
void V_Fastphong_trias(int count, const scrvert (*S)[3], const int32_t (*a)[3]);
void PhongTex_poly3(const scrvert* S, int ua, int va, int ub, int vb, int uc, int vc, int aa, int ab, int ac, int t);
void Bump_poly3(const scrvert* S, int aa, int ab, int ac, int ua, int va, int ub, int vb, int uc, int vc);

void Gouraudtria(const vertexrec& P, const vertexrec& Q, const vertexrec& R, int c0, int c1, int c2, int cx, int cy);
void Texture_triangle(const vertexrec& P, const vertexrec& Q, const vertexrec& R, int cx, int cy, int ua, int va,
                      int ub, int vb, int uc, int vc, int t);
void GorTex_triangle(const vertexrec& P, const vertexrec& Q, const vertexrec& R, int cx, int cy, int ua, int va,
                     int ub, int vb, int uc, int vc, int sa, int sb, int sc, int t);
void Textureface(const vertexrec& P1, const vertexrec& P2, const vertexrec& P3, const vertexrec& P4, int cx, int cy,
                 int ua, int va, int ub, int vb, int uc, int vc, int ud, int vd, int t);
void mTextureFace(const vertexrec& P1, const vertexrec& P2, const vertexrec& P3, const vertexrec& P4, int cx, int cy,
                  int ua, int va, int ub, int vb, int uc, int vc, int ud, int vd);
void Phong_tria(const vertexrec& P, const vertexrec& Q, const vertexrec& R, int aa, int ab, int ac, int cx, int cy);
// The first count faces of indx, drawn in turn as Phong_tria(p[f.a],
// p[f.b], p[f.c], f.ca, f.cb, f.cc, cx, cy) draws face f.
void Phong_faces(int count, int cx, int cy);
// The same for Gouraudtria(p[f.a], p[f.b], p[f.c], f.ca + base, f.cb + base,
// f.cc + base, cx, cy).
void Gouraud_faces(int count, int cx, int cy, int base);
// The same for Texture_triangle(p[f.a], p[f.b], p[f.c], cx, cy, f.ua, f.va,
// f.ub, f.vb, f.uc, f.vc, t).
void Texture_faces(int count, int cx, int cy, int t);
// The same for PhongTex_Triangle(a, b, c, cx, cy, a.u, a.v, b.u, b.v, c.u,
// c.v, f.ca, f.cb, f.cc, t) and Bump_tria(a, b, c, f.ca, f.cb, f.cc, a.u,
// a.v, b.u, b.v, c.u, c.v, cx, cy), a, b, c the face's vertex records.
void PhongTex_faces(int count, int cx, int cy, int t);
void Bump_faces(int count, int cx, int cy);
void PhongTex_Triangle(const vertexrec& P, const vertexrec& Q, const vertexrec& R, int cx, int cy, int ua, int va,
                       int ub, int vb, int uc, int vc, int aa, int ab, int ac, int t);
void Bump_tria(const vertexrec& P, const vertexrec& Q, const vertexrec& R, int aa, int ab, int ac, int ua, int va,
               int ub, int vb, int uc, int vc, int cx, int cy);
