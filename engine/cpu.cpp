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
