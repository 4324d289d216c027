/* Preloaded into the program: the n-th block written to a member's file
   under its temporary name (QUILLON_KILL_AT_WRITE=n) is written half, and
   the process is killed outright there. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

size_t fwrite(const void* p, size_t size, size_t n, FILE* f) {
  static size_t (*real)(const void*, size_t, size_t, FILE*);
  static long count, at = -1;
  if (!real) real = (size_t(*)(const void*, size_t, size_t, FILE*))dlsym(RTLD_NEXT, "fwrite");
  if (at < 0) {
    const char* e = getenv("QUILLON_KILL_AT_WRITE");
    at = e ? atol(e) : 0;
  }
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(f));
  ssize_t k = readlink(link, path, sizeof path - 1);
  if (k > 0) {
    path[k] = 0;
    if (strstr(path, ".part") && ++count == at) {
      real(p, 1, size * n / 2, f);
      fflush(f);
      raise(SIGKILL);
    }
  }
  return real(p, size, n, f);
}
