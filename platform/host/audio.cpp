#include "platform/host/audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

SDL_AudioDeviceID device = 0;
bool audio_subsystem = false;
void (*fill_fn)(int16_t*, size_t) = nullptr;
// A pause keeps the device running on silence: stopped and started again,
// a device takes a different amount of sound ahead each time, and the music
// would no longer be heard where it is set.
std::atomic<bool> paused{false};
std::atomic<bool> muted{false};
std::atomic<int> volume{100};

void audio_callback(void*, Uint8* stream, int len) {
  if (paused) {
    std::memset(stream, 0, size_t(len));
    return;
  }
  fill_fn(reinterpret_cast<int16_t*>(stream), size_t(len) / 4);
  int v = volume;
  if (muted || v == 0) {
    std::memset(stream, 0, size_t(len));
  } else if (v < 100) {
    auto* s = reinterpret_cast<int16_t*>(stream);
    for (size_t i = 0; i < size_t(len) / 2; ++i) s[i] = int16_t(s[i] * v / 100);
  }
}

// While the system's audio output starts: TEMP is the show's extraction
// directory, but the sound server's client library also reads it (to make
// its runtime directory there when XDG_RUNTIME_DIR is unset), so it is
// hidden for that moment; and the audio libraries' own complaints about a
// machine without a sound card stay off standard error, where the music
// kit's one-line report is what the viewer reads. Only the main thread runs
// here.
struct quiet_audio_start {
  std::string temp;
  bool had_temp;
  int saved_err;
  quiet_audio_start() {
    const char* t = std::getenv("TEMP");
    had_temp = t != nullptr;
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
  ~quiet_audio_start() {
    if (saved_err >= 0) {
      dup2(saved_err, 2);
      ::close(saved_err);
    }
    if (had_temp) setenv("TEMP", temp.c_str(), 1);
  }
};

}  // namespace

bool host_audio_open(int rate, void (*fill)(int16_t* lr, size_t frames)) {
  host_audio_close();
  fill_fn = fill;
  {
    quiet_audio_start q;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      audio_subsystem = true;
      SDL_AudioSpec want{}, have{};
      want.freq = rate;
      want.format = AUDIO_S16SYS;
      want.channels = 2;
      want.samples = 1024;
      want.callback = audio_callback;
      device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
  }
  if (!device) {
    host_audio_close();
    return false;
  }
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void host_audio_close() {
  if (device) {
    SDL_CloseAudioDevice(device);
    device = 0;
  }
  if (audio_subsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_subsystem = false;
  }
}

bool host_audio_is_open() { return device != 0; }

void host_audio_pause(bool p) { paused = p; }

void host_audio_mute(bool m) { muted = m; }

bool host_audio_muted() { return muted; }

void host_audio_set_volume(int percent) { volume = percent < 0 ? 0 : percent > 100 ? 100 : percent; }

int host_audio_volume() { return volume; }
