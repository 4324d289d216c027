// While the system's audio output starts: TEMP is where the show extracts,
// but the sound server's client library also reads it (to make its runtime
// directory there when XDG_RUNTIME_DIR is unset), so it is hidden for that
// moment; and the audio libraries' own complaints about a machine without a
// sound card stay off standard error, where the music kit's one-line report
// is what the viewer reads. Only the main thread runs here. What it takes
// is the system's business (audio_quiet.cpp, audio_quiet_win.cpp).
#pragma once
#include <string>

struct host_quiet_audio_start {
  std::string temp;
  bool had_temp = false;
  int saved_err = -1;
  host_quiet_audio_start();
  ~host_quiet_audio_start();
  host_quiet_audio_start(const host_quiet_audio_start&) = delete;
  host_quiet_audio_start& operator=(const host_quiet_audio_start&) = delete;
};
