#include "engine/cpu.h"

bool cpu_avx2() {
#if !defined(__x86_64__) && !defined(__i386__)
  return false;
#else
  // Also called before main (by the fillers' and the pipeline's choices),
  // perhaps before the compiler's own start-up code has read the
  // processor's features.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#endif
}

bool cpu_avx512() {
#if !defined(__x86_64__)
  return false;
#else
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
         __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
#endif
}
