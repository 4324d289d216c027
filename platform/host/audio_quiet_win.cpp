#include "platform/host/audio_quiet.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

// Windows' sound output reads no TEMP; only the audio libraries'
// complaints are kept off standard error.
host_quiet_audio_start::host_quiet_audio_start() {
  std::fflush(stderr);
  saved_err = _dup(2);
  int null = _open("NUL", _O_WRONLY);
  if (null >= 0) {
    _dup2(null, 2);
    _close(null);
  }
}

host_quiet_audio_start::~host_quiet_audio_start() {
  std::fflush(stderr);
  if (saved_err >= 0) {
    _dup2(saved_err, 2);
    _close(saved_err);
  }
}
