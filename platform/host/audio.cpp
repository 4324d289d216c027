/*
 * Plays the music through SDL: opening stores the fill routine, starts the audio subsystem and a
 * device, and SDL's audio thread then calls back for each block. Pause, mute and volume are
 * atomics because the callback reads them while other threads may set them. They are kept apart
 * from the device, so closing and reopening leaves them as they were.
 */
#include "platform/host/audio.h"

#include "platform/host/audio_quiet.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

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
  // A stereo frame is two 16-bit samples, 4 bytes, so a 4096-byte block asks for 1024 frames.
  fill_fn(reinterpret_cast<int16_t*>(stream), size_t(len) / 4);
  int v = volume;
  if (muted || v == 0) {
    std::memset(stream, 0, size_t(len));
  } else if (v < 100) {
    auto* s = reinterpret_cast<int16_t*>(stream);
    for (size_t i = 0; i < size_t(len) / 2; ++i) s[i] = int16_t(s[i] * v / 100);
  }
}

}  // namespace

bool host_audio_open(int rate, void (*fill)(int16_t* lr, size_t frames)) {
  host_audio_close();
  // Must be set before the device runs, because the callback calls it without a null check.
  fill_fn = fill;
  {
    host_quiet_audio_start q;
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
    // The subsystem may have started although no device opened; this shuts it down again.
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
