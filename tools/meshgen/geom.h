// Geometry kit of the mesh generator: triangle meshes and the builders the
// show's objects are made of.
//
// Design frame: right-handed, x to the right, y up, z toward the viewer;
// every face runs counter-clockwise seen from outside (its cross product
// points outward). The writer turns y around, into the engine's frame with y
// downward; that mirror makes the corners of a front face run
// counter-clockwise on the screen, the winding the face pass keeps.
#pragma once
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace meshgen {

constexpr double PI = 3.141592653589793;

struct V3 {
  double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 operator*(double s, V3 a) { return a * s; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double len(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 unit(V3 a) { return a * (1.0 / len(a)); }

struct P2 {
  double x = 0, y = 0;
};
inline P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.y + b.y}; }
inline P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
inline P2 operator*(P2 a, double s) { return {a.x * s, a.y * s}; }
inline double cross2(P2 a, P2 b) { return a.x * b.y - a.y * b.x; }

using Face = std::array<int, 3>;
using Loop = std::vector<P2>;

// One object of a mesh file: a vertex list and faces indexing it from 0.
struct Mesh {
  std::vector<V3> v;
  std::vector<Face> f;
  int add_vertex(V3 p) {
    v.push_back(p);
    return int(v.size()) - 1;
  }
  void tri(int a, int b, int c) { f.push_back({a, b, c}); }
  // Quad a b c d, counter-clockwise from outside, split along a-c.
  void quad(int a, int b, int c, int d) {
    tri(a, b, c);
    tri(a, c, d);
  }
  // Appends another mesh as a further shape of the same object.
  void append(const Mesh& m);
};

// Rotations and moves keep the winding; a mirror must flip the faces.
Mesh transformed(const Mesh& m, const std::function<V3(V3)>& fn);
V3 rot_x(V3 p, double a);
V3 rot_y(V3 p, double a);
V3 rot_z(V3 p, double a);

// Triangulates a polygon with holes: loops[0] the outline, the others holes
// inside it (any orientation). Indices run over the loops' points in order.
// Ears are clipped best-shaped first; no triangle has zero area.
std::vector<Face> triangulate(const std::vector<Loop>& loops);
// Ears with twice their area below this are taken only when nothing else is
// left: the part's truncation to integers would flatten them.
void set_min_face(double twice_area);

// Prism of a polygon with holes, from z = z0 (back) to z = z1 (front).
Mesh extrude(const std::vector<Loop>& loops, double z0, double z1);

// Outline points. A corner with n > 1 points is rounded by a
// quadratic curve from r before the corner to r after it.
struct Corner {
  P2 p;
  int n = 1;
  double r = 0;
};
Loop rounded(const std::vector<Corner>& corners);
// n points of an ellipse arc from angle a0 to a1 (both ends included).
Loop arc(P2 c, double rx, double ry, double a0, double a1, int n);
void extend(Loop& dst, const Loop& src);

// Closed shapes.
Mesh box(V3 lo, V3 hi);
// n ring points at radius r around the y axis, poles at +h and -h: n + 2
// vertices, 2n faces.
Mesh bipyramid(int n, double r, double h);
// One ring of a profile of revolution: (radius, y) and n points, the first
// at the fraction phase / n of the turn. One point at radius 0 is a pole.
struct Ring {
  P2 p;
  int n = 1;
  double phase = 0;
};
// A surface of revolution about y along the profile rings[0], rings[1], ...:
// each ring joined to the next by a band, a pole by a fan. Faces point to
// the right of the profile's way through the (radius, y) plane: outward
// where it climbs the outside, inward where it runs down inside. Where two
// rings follow at the same place, the surface breaks into pieces that meet
// there along a sharp edge without sharing points. place(k, j, a), when
// given, puts point j of ring k (at angle a) instead of the plain circle.
Mesh revolve(const std::vector<Ring>& rings, const std::function<V3(int, int, double)>& place = nullptr);
// A body of revolution about y: pole at the bottom, rings[k] = (radius, y)
// of s points each, pole at the top. profile radius may vary with angle
// through rfn(k, j).
Mesh lathe(int s, double ybottom, const std::vector<P2>& rings, double ytop,
           const std::function<double(int, int)>& rfn = nullptr);
// The same with counts[k] points on ring k.
Mesh lathe(const std::vector<int>& counts, double ybottom, const std::vector<P2>& rings, double ytop,
           const std::function<double(int, int)>& rfn = nullptr);
// Closed tube around a closed curve: u steps along the curve, w around the
// tube. frame(t) gives centre, normal, binormal for t in [0, 1).
struct Frame {
  V3 c, n, b;
};
Mesh tube(int u, int w, const std::function<Frame(double)>& frame, const std::function<P2(int)>& section);
// Cone with a second ring: base ring of radius r0, a ring of radius r1 at
// fraction t1 of the way to the apex (2n + 1 vertices, 4n - 2 faces).
Mesh spike(V3 base, V3 apex, double r0, double t1, double r1, int n, double twist = 0);
// Double-sided sheet: a grid of a x b points pos(i, j) (front side), its back
// built from the same border and interior points moved by -thick * normal.
Mesh pillow(int a, int b, const std::function<V3(int, int)>& pos, double thick);
// Thin tetrahedron: triangle a b c (outward side counter-clockwise) and a
// fourth point behind it.
Mesh tetra(V3 a, V3 b, V3 c, V3 d);

// Joins ring A (n points) to ring B (m points) with a band of triangles.
// Point k of a ring lies at the fraction (k + phase) / count of the turn;
// the points are merged in that order. Unflipped, the band is outward for
// rings running clockwise seen from B's side with A below B (as in lathe).
void band(Mesh& m, const std::vector<int>& a, const std::vector<int>& b, bool closed, bool flip, double pa = 0,
          double pb = 0);

}  // namespace meshgen
