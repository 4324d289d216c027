// The host's audio output: interleaved 16-bit stereo, pulled by the host's
// audio thread through a fill routine.
#pragma once
#include <cstddef>
#include <cstdint>

// Opens the system's audio output at rate frames a second and starts
// pulling: fill is called from the audio thread for the next frames. The
// audio libraries' own complaints stay off standard error. False when there
// is no output to open.
bool host_audio_open(int rate, void (*fill)(int16_t* lr, size_t frames));
// Stops the pulling and closes the output. Safe when not open.
void host_audio_close();
bool host_audio_is_open();
// Pause stops the pulling (the music holds its place); mute keeps pulling
// but plays silence (the music goes on unheard).
void host_audio_pause(bool paused);
void host_audio_mute(bool muted);
bool host_audio_muted();
// The output's level in percent (0 to 100) of what the music kit renders.
void host_audio_set_volume(int percent);
int host_audio_volume();
