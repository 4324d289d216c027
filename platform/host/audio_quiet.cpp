/*
 * Hides TEMP and points descriptor 2 at /dev/null while the object lives; the destructor undoes
 * both from what the constructor saved.
 */
#include "platform/host/audio_quiet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

host_quiet_audio_start::host_quiet_audio_start() {
  const char* t = std::getenv("TEMP");
  had_temp = t != nullptr;
  // Copied, because unsetenv may invalidate the pointer getenv returned.
  if (t) temp = t;
  unsetenv("TEMP");
  std::fflush(stderr);
  saved_err = dup(2);
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, 2);
    ::close(null);
  }
}

host_quiet_audio_start::~host_quiet_audio_start() {
  if (saved_err >= 0) {
    dup2(saved_err, 2);
    ::close(saved_err);
  }
  if (had_temp) setenv("TEMP", temp.c_str(), 1);
}
