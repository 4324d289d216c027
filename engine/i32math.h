// Integer trigonometry, rotation matrices, face normals and normalisation,
// and the lookup tables of the Phong, bump and wave fillers.
#pragma once
#include <array>
#include <cstdint>
#include <limits>

#include "engine/types.h"

// Sine and cosine of the table angle (255 steps a turn), scale 128.
extern int32_t SinTab[255], CosTab[255];
void Calcsinus(int32_t* sintab, int32_t* costab);
int32_t Sinus(int angle);
int32_t Cosinus(int angle);

// Matrices of nine entries, row by row, with the engine's own layouts.
// QUIRK: the rotation axis's own diagonal entry is 0 and the x and z
// matrices hold +Sin in both off-diagonal places: the vertex transform
// reads just four entries and applies the minus sign itself, so these are
// no matrices for a general product.
void Calrotxmat(int angle, int32_t* m);
void Calrotymat(int angle, int32_t* m);
void Calrotzmat(int angle, int32_t* m);

// Inline, with its brackets: the face pass calls it once per face every frame.
// QUIRK: each bracket is shifted into the upper half of a 32-bit word; sums
// of 32768 and more wrap around (Vectors.Calcnormvek; no mesh of the show
// comes near it, and a wider sum would change no frame). The arithmetic wraps in
// two's complement throughout (done unsigned so that it is defined).
inline uint32_t Calcnormvek_bracket(int32_t a1, int32_t b1, int32_t a2, int32_t b2, int32_t a3, int32_t b3) {
  // (a1 - a2)(b1 + b2) + (a2 - a3)(b2 + b3) + (a3 - a1)(b3 + b1)
  uint32_t A1 = uint32_t(a1), A2 = uint32_t(a2), A3 = uint32_t(a3);
  uint32_t B1 = uint32_t(b1), B2 = uint32_t(b2), B3 = uint32_t(b3);
  return (A1 - A2) * (B1 + B2) + (A2 - A3) * (B2 + B3) + (A3 - A1) * (B3 + B1);
}

inline void Calcnormvek(const vertexrec& P1, const vertexrec& P2, const vertexrec& P3, vec3* out) {
  out->x = int32_t(Calcnormvek_bracket(P1.y, P1.z, P2.y, P2.z, P3.y, P3.z) << 16);
  out->y = int32_t(Calcnormvek_bracket(P1.z, P1.x, P2.z, P2.x, P3.z, P3.x) << 16);
  out->z = int32_t(0u - (Calcnormvek_bracket(P1.x, P1.y, P2.x, P2.y, P3.x, P3.y) << 16));
}

// Unit vector in 16.16; a zero vector leaves out untouched. out may alias
// the input's storage (the arguments are taken by value).
void Normierevektor(int32_t x, int32_t y, int32_t z, vec3* out);
// Normierevektor in place on v[0 .. n - 1], two vectors at a time where the
// processor can: the same double operations, so the same results.
void Normierevektor_all(vec3* v, int n);

// A double truncated toward zero to 32 bits. Values outside the range and
// NaN give INT32_MIN, what the FPU's conversion stores for them, so that the
// conversion is defined whatever the input.
inline int32_t trunc_i32(double v) {
  return (v > -2147483649.0 && v < 2147483648.0) ? int32_t(v) : std::numeric_limits<int32_t>::min();
}

extern double Rctab[361];
// trunc(Rctab[i] * 75.0) and trunc(Rctab[i] * 32.0), negative values taken
// as 0: the brightness of the Phong and bump fillers, one lookup per pixel.
extern uint8_t Rcbright75[361], Rcbright32[361];
// The bump filler's pixels from that brightness: entry
// 255 + i is 32 + Rcbright75[i] for i in 0 .. 360, and entry k below 255 is
// 32 + Rcbright75[k], the bump rule's angles below 0 wrapped by +255.
extern uint8_t Shade75[616];
extern int32_t stab[361], ctab[361];
extern const std::array<uint16_t, 1024> sintable_1024;
// Fills Rctab (with its brightness tables), stab and ctab (start-up, right after the extraction).
void fill_startup_tables();
