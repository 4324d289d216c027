// The x86 intrinsics for the SIMD paths, and the two pragmas that keep
// GCC 12 quiet where they are inlined: it takes the AVX-512 intrinsics'
// undefined pass-through operands for uninitialised variables (its bug
// 105593). Clang has no such warning to quiet.
#pragma once
#if defined(__x86_64__)
#if defined(__clang__)
#define INTRINSICS_QUIET_BEGIN
#define INTRINSICS_QUIET_END
#include <immintrin.h>
#else
#define INTRINSICS_QUIET_BEGIN                                                           \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wuninitialized\"") \
      _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define INTRINSICS_QUIET_END _Pragma("GCC diagnostic pop")
INTRINSICS_QUIET_BEGIN
#include <immintrin.h>
INTRINSICS_QUIET_END
#endif
#endif
