// The face pass eight faces at a time: integer lanes that do exactly the
// scalar pass's operations (Calcnormvek's wrapping brackets, the
// normalisation's correctly rounded double operations, the cull by z and
// the truncated mean depth), the corners loaded from the vertex records.
// Only x86 has these lanes; elsewhere (wasm) the scalar pass runs alone.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cstddef>

#include "engine/i32math.h"
#include "engine/pipeline.h"

#define AVX2 __attribute__((target("avx2")))

namespace {

// A vertex record's x, y, z and u lie one after the other.
static_assert(offsetof(vertexrec, y) == offsetof(vertexrec, x) + 4 && offsetof(vertexrec, z) == offsetof(vertexrec, x) + 8 &&
              offsetof(vertexrec, u) == offsetof(vertexrec, x) + 12);
static_assert(offsetof(facerec, b) == offsetof(facerec, a) + 4 && offsetof(facerec, c) == offsetof(facerec, a) + 8);

// Calcnormvek_bracket on eight lanes: (a1 - a2)(b1 + b2) + (a2 - a3)(b2 + b3)
// + (a3 - a1)(b3 + b1), wrapping in 32 bits.
AVX2 inline __m256i bracket(__m256i a1, __m256i b1, __m256i a2, __m256i b2, __m256i a3, __m256i b3) {
  const __m256i t1 = _mm256_mullo_epi32(_mm256_sub_epi32(a1, a2), _mm256_add_epi32(b1, b2));
  const __m256i t2 = _mm256_mullo_epi32(_mm256_sub_epi32(a2, a3), _mm256_add_epi32(b2, b3));
  const __m256i t3 = _mm256_mullo_epi32(_mm256_sub_epi32(a3, a1), _mm256_add_epi32(b3, b1));
  return _mm256_add_epi32(_mm256_add_epi32(t1, t2), t3);
}

// The low 16 bits of each lane, sign-extended: the normal component before
// its shift into the upper half.
AVX2 inline __m256i low16(__m256i v) { return _mm256_srai_epi32(_mm256_slli_epi32(v, 16), 16); }

// k = trunc(65536 / sqrt(s)) for four lanes, s = x^2 + y^2 + z^2 of the
// unshifted components: the scalar normalisation's x / 65536 is exactly that
// component, and every product and sum below is an exact integer in double.
// A zero vector gives INT32_MIN, and its products stay 0.
AVX2 inline __m128i scale4(__m128i x, __m128i y, __m128i z) {
  const __m256d fx = _mm256_cvtepi32_pd(x), fy = _mm256_cvtepi32_pd(y), fz = _mm256_cvtepi32_pd(z);
  const __m256d s = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(fx, fx), _mm256_mul_pd(fy, fy)), _mm256_mul_pd(fz, fz));
  return _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_set1_pd(65536.0), _mm256_sqrt_pd(s)));
}

AVX2 inline __m256i scale8(__m256i x, __m256i y, __m256i z) {
  const __m128i lo = scale4(_mm256_castsi256_si128(x), _mm256_castsi256_si128(y), _mm256_castsi256_si128(z));
  const __m128i hi = scale4(_mm256_extracti128_si256(x, 1), _mm256_extracti128_si256(y, 1), _mm256_extracti128_si256(z, 1));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// x, y and z of the corners of faces f .. f + 7 (corner 0 a, 1 b, 2 c), one
// lane per face: each vertex record's x, y, z (and u) are one 16-byte load,
// faces k and k + 4 share a register, and a transpose within each half
// turns them into lanes.
AVX2 inline void corners(int f, int corner, __m256i& x, __m256i& y, __m256i& z) {
  __m256i r[4];
  for (int k = 0; k < 4; ++k) {
    const int32_t* lo = &facelist[f + k].a;
    const int32_t* hi = &facelist[f + k + 4].a;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&p[lo[corner]].x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&p[hi[corner]].x));
    r[k] = _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
  }
  const __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]), t1 = _mm256_unpacklo_epi32(r[2], r[3]);
  const __m256i t2 = _mm256_unpackhi_epi32(r[0], r[1]), t3 = _mm256_unpackhi_epi32(r[2], r[3]);
  x = _mm256_unpacklo_epi64(t0, t1);
  y = _mm256_unpackhi_epi64(t0, t1);
  z = _mm256_unpacklo_epi64(t2, t3);
}

// x / 128 truncating toward zero: a negative x is biased by 127 first.
AVX2 inline __m256i div128(__m256i x) {
  return _mm256_srai_epi32(_mm256_add_epi32(x, _mm256_srli_epi32(_mm256_srai_epi32(x, 31), 25)), 7);
}

AVX2 inline __m256i mul(int32_t m, __m256i v) { return _mm256_mullo_epi32(_mm256_set1_epi32(m), v); }

// a / b truncating toward zero where b is not 0, each quotient of two
// 32-bit integers exact in double before the truncation; INT32_MIN / -1
// comes out as the conversion's INT32_MIN, the wrapped quotient.
AVX2 inline __m128i divide4(__m128i a, __m128i b) {
  return _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(a), _mm256_cvtepi32_pd(b)));
}
AVX2 inline __m256i divide8(__m256i a, __m256i b) {
  const __m128i lo = divide4(_mm256_castsi256_si128(a), _mm256_castsi256_si128(b));
  const __m128i hi = divide4(_mm256_extracti128_si256(a, 1), _mm256_extracti128_si256(b, 1));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

}  // namespace

// transform_vertex eight vertices at a time, the same operations in lanes.
AVX2 void transform_vertices_avx2(int first, int count) {
  const int end = first + count;
  int i = first;
  const __m256i three = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(3));
  for (; i + 8 <= end; i += 8) {
    const int* in = &point1[i].x;
    const __m256i X = _mm256_i32gather_epi32(in, three, 4), Y = _mm256_i32gather_epi32(in + 1, three, 4),
                  Z = _mm256_i32gather_epi32(in + 2, three, 4);
    const __m256i mx = div128(_mm256_add_epi32(mul(roty[2], Z), mul(roty[0], X)));
    const __m256i my = div128(_mm256_sub_epi32(mul(rotz[4], Y), mul(rotz[3], mx)));
    const __m256i mz = div128(_mm256_add_epi32(mul(roty[8], Z), mul(roty[6], X)));
    const __m256i x = div128(_mm256_add_epi32(mul(rotz[1], Y), mul(rotz[0], mx)));
    const __m256i y = div128(_mm256_add_epi32(mul(rotx[4], my), mul(rotx[5], mz)));
    const __m256i z = div128(_mm256_sub_epi32(mul(rotx[8], mz), mul(rotx[7], my)));
    // project_vertex: no quotients for a vertex on the eye plane.
    const __m256i d = _mm256_sub_epi32(z, _mm256_set1_epi32(Zc));
    const __m256i eye = _mm256_cmpeq_epi32(d, _mm256_setzero_si256());
    const __m256i divisor = _mm256_or_si256(d, _mm256_and_si256(eye, _mm256_set1_epi32(1)));
    const __m256i qx = _mm256_andnot_si256(eye, divide8(mul(-Zc, x), divisor));
    const __m256i qy = _mm256_andnot_si256(eye, divide8(mul(-Zc, y), divisor));
    alignas(32) int32_t o[9][8];
    const __m256i out[9] = {mx, my, mz, x, y, z, qx, qy, eye};
    for (int k = 0; k < 9; ++k) _mm256_store_si256(reinterpret_cast<__m256i*>(o[k]), out[k]);
    for (int j = 0; j < 8; ++j) {
      vertexrec& v = p[i + j];
      v.mx = o[0][j];
      v.my = o[1][j];
      v.mz = o[2][j];
      v.x = o[3][j];
      v.y = o[4][j];
      v.z = o[5][j];
      v.qx = o[6][j];
      v.qy = o[7][j];
      v.eye = o[8][j] != 0;
    }
  }
  for (; i < end; ++i) transform_vertex(point1[i], p[i]);
}

AVX2 int face_pass_avx2(int first, int count) {
  const int end = first + count;
  int visible = 0;
  int f = first;
  for (; f + 8 <= end; f += 8) {
    __m256i xa, ya, za, xb, yb, zb, xc, yc, zc;
    corners(f, 0, xa, ya, za);
    corners(f, 1, xb, yb, zb);
    corners(f, 2, xc, yc, zc);
    const __m256i nx = low16(bracket(ya, za, yb, zb, yc, zc));
    const __m256i ny = low16(bracket(za, xa, zb, xb, zc, xc));
    const __m256i nz = low16(_mm256_sub_epi32(_mm256_setzero_si256(), bracket(xa, ya, xb, yb, xc, yc)));
    const __m256i k = scale8(nx, ny, nz);
    alignas(32) int32_t ox[8], oy[8], oz[8], depth[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(ox), _mm256_mullo_epi32(nx, k));
    _mm256_store_si256(reinterpret_cast<__m256i*>(oy), _mm256_mullo_epi32(ny, k));
    _mm256_store_si256(reinterpret_cast<__m256i*>(oz), _mm256_mullo_epi32(nz, k));
    _mm256_store_si256(reinterpret_cast<__m256i*>(depth), _mm256_add_epi32(_mm256_add_epi32(za, zb), zc));
    for (int j = 0; j < 8; ++j) {
      norms[f + j] = {ox[j], oy[j], oz[j]};
      // Written for every face, counted for the visible ones: the entry of
      // a culled face is overwritten by the next.
      indx[visible] = {depth[j] / 3, f + j};
      visible += oz[j] >= 0;
    }
  }
  for (; f < end; ++f) {
    const facerec& r = facelist[f];
    Calcnormvek(p[r.a], p[r.b], p[r.c], &norms[f]);
    Normierevektor(norms[f].x, norms[f].y, norms[f].z, &norms[f]);
    if (norms[f].z < 0) continue;
    indx[visible] = {int32_t(uint32_t(p[r.a].z) + uint32_t(p[r.b].z) + uint32_t(p[r.c].z)) / 3, f};
    ++visible;
  }
  return visible;
}
#endif
