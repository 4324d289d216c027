/* Preloaded into the program by the music test: after every
   SDL_RenderPresent writes the module's position in seconds (libopenmpt's
   own counter, -1 before a module plays) as one line to the file named by
   QUILLON_MUSIC_PROBE_OUT. The audio thread's reads and the position taken
   here hold one lock, so the two never touch the module at once (the main
   thread's own calls come from the thread that presents). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static void* module = NULL;

size_t openmpt_module_read_interleaved_stereo(void* mod, int32_t rate, size_t count, int16_t* lr) {
  static size_t (*real)(void*, int32_t, size_t, int16_t*) = NULL;
  if (!real) real = (size_t(*)(void*, int32_t, size_t, int16_t*))dlsym(RTLD_NEXT, "openmpt_module_read_interleaved_stereo");
  pthread_mutex_lock(&lock);
  module = mod;
  size_t n = real(mod, rate, count, lr);
  pthread_mutex_unlock(&lock);
  return n;
}

void openmpt_module_destroy(void* mod) {
  static void (*real)(void*) = NULL;
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "openmpt_module_destroy");
  pthread_mutex_lock(&lock);
  if (mod == module) module = NULL;
  pthread_mutex_unlock(&lock);
  real(mod);
}

void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*) = NULL;
  static double (*position)(void*) = NULL;
  static FILE* out = NULL;
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  if (!position) position = (double (*)(void*))dlsym(RTLD_DEFAULT, "openmpt_module_get_position_seconds");
  if (!out) {
    const char* path = getenv("QUILLON_MUSIC_PROBE_OUT");
    out = path ? fopen(path, "w") : NULL;
  }
  real(renderer);
  pthread_mutex_lock(&lock);
  double at = module && position ? position(module) : -1.0;
  pthread_mutex_unlock(&lock);
  if (out) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    fprintf(out, "%.6f %.6f\n", at, (double)t.tv_sec + t.tv_nsec / 1e9);
    fflush(out);
  }
}
