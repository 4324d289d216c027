/* Preloaded into the program by the pacing test: notes the monotonic time
   of every SDL_RenderPresent in the file named by QUILLON_PROBE_OUT (one
   line of nanoseconds each), then presents as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*) = NULL;
  static FILE* out = NULL;
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  if (!out) {
    const char* path = getenv("QUILLON_PROBE_OUT");
    out = path ? fopen(path, "w") : NULL;
  }
  real(renderer);
  if (out) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    fprintf(out, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    fflush(out);
  }
}
