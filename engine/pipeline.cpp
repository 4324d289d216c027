#include "engine/pipeline.h"

#include <algorithm>
#include <cmath>

#include "engine/cpu.h"
#include "engine/i32math.h"
#include "engine/wrap32.h"
#include "gfx/font.h"

fvec3 tst[MAXVERT];
vec3 point1[MAXVERT], point[MAXVERT], point2[MAXVERT];
vertexrec p[MAXVERT];
vertexrec p1[MAXP1];
facerec facelist[MAXFACE];
vec3 norms[MAXFACE];
vec3 gnorm[MAXVERT];
indxrec indx[MAXFACE];

vec3 light;

uint8_t phix, phiy, phiz, phix1, phiy1, phiz1;
int32_t rotx[9], roty[9], rotz[9], rotx1[9], roty1[9], rotz1[9];
int32_t timer, pos, pos1;

// (a * b) >> 16 with the product in 64 bits, flooring, low 32 bits kept.
static inline int32_t mulshr16(int32_t a, int32_t b) { return int32_t((int64_t(a) * b) >> 16); }

void scale_vertices(int first, int count, float s) {
  for (int i = first; i < first + count; ++i) {
    // The product of two floats is formed in double, where it is exact, and
    // truncated toward zero: 3.8f x 20 is 75.99999..., so 75, where a
    // single-precision product would round it up to 76 first.
    const double d = s;
    point1[i].x = trunc_i32(double(tst[i].x) * d);
    point1[i].y = trunc_i32(double(tst[i].y) * d);
    point1[i].z = trunc_i32(double(tst[i].z) * d);
  }
}

void transform_vertex(const vec3& in, vertexrec& out) {
  const int32_t X = in.x, Y = in.y, Z = in.z;
  // About y, then z, then x. QUIRK: every step truncates by its division by
  // 128 (toward zero), so the error of one step enters the next; the
  // objects' motion is these values.
  out.mx = add32(mul32(roty[2], Z), mul32(roty[0], X)) / 128;
  out.my = sub32(mul32(rotz[4], Y), mul32(rotz[3], out.mx)) / 128;
  out.mz = add32(mul32(roty[8], Z), mul32(roty[6], X)) / 128;
  out.x = add32(mul32(rotz[1], Y), mul32(rotz[0], out.mx)) / 128;
  out.y = add32(mul32(rotx[4], out.my), mul32(rotx[5], out.mz)) / 128;
  out.z = sub32(mul32(rotx[8], out.mz), mul32(rotx[7], out.my)) / 128;
  project_vertex(out);
}

static inline int32_t div32(int32_t a, int32_t b) { return b == -1 ? int32_t(0u - uint32_t(a)) : a / b; }

void project_vertex(vertexrec& v) {
  const int32_t d = sub32(v.z, Zc);
  v.eye = d == 0;
  v.qx = v.eye ? 0 : div32(mul32(-Zc, v.x), d);
  v.qy = v.eye ? 0 : div32(mul32(-Zc, v.y), d);
}

void transform_vertices_scalar(int first, int count) {
  for (int i = first; i < first + count; ++i) transform_vertex(point1[i], p[i]);
}

int face_pass_scalar(int first, int count) {
  int visible = 0;
  // Every normal first, then all of them normalised at once, then the test.
  for (int f = first; f < first + count; ++f) {
    const facerec& r = facelist[f];
    Calcnormvek(p[r.a], p[r.b], p[r.c], &norms[f]);
  }
  if (count > 0) Normierevektor_all(&norms[first], count);
  for (int f = first; f < first + count; ++f) {
    const facerec& r = facelist[f];
    // QUIRK: a face is culled by its normal's z alone, not by the direction
    // from the eye (so near the edges of the view a face turned slightly
    // away is drawn and one turned slightly toward is not); z = 0 counts as
    // facing the viewer. The frames show exactly these faces.
    if (norms[f].z * (1.0 / 65536) < 0) continue;
    indx[visible].face = f;
    // QUIRK: the depth key is the corners' mean z, truncated; the projection
    // plays no part in the drawing order.
    indx[visible].key = add32(add32(p[r.a].z, p[r.b].z), p[r.c].z) / 3;
    ++visible;
  }
  return visible;
}

#if defined(__x86_64__) || defined(__i386__)
static const bool pipeline_lanes = cpu_avx2();
#endif

void transform_vertices(int first, int count) {
#if defined(__x86_64__) || defined(__i386__)
  if (pipeline_lanes) return transform_vertices_avx2(first, count);
#endif
  transform_vertices_scalar(first, count);
}

int face_pass(int first, int count) {
#if defined(__x86_64__) || defined(__i386__)
  if (pipeline_lanes) return face_pass_avx2(first, count);
#endif
  return face_pass_scalar(first, count);
}

void vertex_normal_pass(int firstvert, int nverts, int firstface, int nfaces) {
  for (int i = firstvert; i < firstvert + nverts; ++i) gnorm[i] = {0, 0, 0};
  // Hidden faces count too: a silhouette vertex needs both sides. The sums
  // wrap in 32 bits.
  for (int f = firstface; f < firstface + nfaces; ++f) {
    const facerec& r = facelist[f];
    const vec3& n = norms[r.n];
    for (int32_t c : {r.a, r.b, r.c}) {
      gnorm[c].x = add32(gnorm[c].x, n.x);
      gnorm[c].y = add32(gnorm[c].y, n.y);
      gnorm[c].z = add32(gnorm[c].z, n.z);
    }
  }
  if (nverts > 0) Normierevektor_all(&gnorm[firstvert], nverts);
}

int32_t light_dot(const vec3& n) {
  return add32(add32(mulshr16(n.x, light.x), mulshr16(n.y, light.y)), mulshr16(n.z, light.z));
}

static int32_t phong_angle_of(int32_t d) {
  // Exactly opposite vectors can come out a hair beyond -1 or 1 after the
  // flooring shifts; the arc cosine is taken of the limited value.
  double c = d / 65536.0;
  if (c > 1.0) c = 1.0;
  if (c < -1.0) c = -1.0;
  return trunc_i32(std::acos(c) * 180 * (1 / 3.141592653589793));
}

// The angle depends on d alone and a vertex's d is met once per face around
// it, so each angle of -65536 .. 65536 is worked out once and kept (plus one:
// 0 marks one not yet known).
static uint8_t phong_angles[2 * 65536 + 1];

int32_t phong_angle(int32_t d) {
  if (d < -65536 || d > 65536) return phong_angle_of(d);
  uint8_t& known = phong_angles[d + 65536];
  if (!known) known = uint8_t(phong_angle_of(d) + 1);
  return known - 1;
}

void shade_phong(int count) {
  // A corner's angle is a function of its vertex normal alone, and a vertex
  // is a corner of every face around it: the angle of each vertex the
  // visible faces use (the span of their indices) is worked out once.
  static int32_t angle[MAXVERT];
  int32_t lo = MAXVERT, hi = -1;
  for (int e = 0; e < count; ++e) {
    const facerec& r = facelist[indx[e].face];
    lo = std::min({lo, r.a, r.b, r.c});
    hi = std::max({hi, r.a, r.b, r.c});
  }
  for (int32_t v = lo; v <= hi; ++v) angle[v] = phong_angle(light_dot(gnorm[v]));
  for (int e = 0; e < count; ++e) {
    facerec& r = facelist[indx[e].face];
    r.ca = angle[r.a];
    r.cb = angle[r.b];
    r.cc = angle[r.c];
  }
}

static int32_t intensity(int32_t d, int32_t scale) { return d <= 0 ? 0 : mul32(d, scale) / 65536; }

void shade_intensity(int count, int32_t scale) {
  for (int e = 0; e < count; ++e) {
    facerec& r = facelist[indx[e].face];
    r.ca = intensity(light_dot(gnorm[r.a]), scale);
    r.cb = intensity(light_dot(gnorm[r.b]), scale);
    r.cc = intensity(light_dot(gnorm[r.c]), scale);
  }
}

static int32_t envcoord(int32_t n, int32_t offset) { return add32(mul32(n, 127) / 65536, offset); }

void shade_env(int count, int32_t offset) {
  for (int e = 0; e < count; ++e) {
    facerec& r = facelist[indx[e].face];
    r.ua = envcoord(gnorm[r.a].x, offset);
    r.va = envcoord(gnorm[r.a].y, offset);
    r.ub = envcoord(gnorm[r.b].x, offset);
    r.vb = envcoord(gnorm[r.b].y, offset);
    r.uc = envcoord(gnorm[r.c].x, offset);
    r.vc = envcoord(gnorm[r.c].y, offset);
  }
}

void caption_motion(int32_t& row, int32_t& flag, const char* text, const char* text2) {
  if (row < 480) {
    puttext(1, row, text);
    if (text2) puttext(1, row + 25, text2);
  }
  if (flag == 0)
    row -= 2;
  else
    row += 1;
  if (row < 440) flag = 1;
}
