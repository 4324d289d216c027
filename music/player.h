// The music kit's interface: configure, load, start and stop the module.
#pragma once
#include <cstddef>
#include <cstdint>

// The 14-byte configuration record.
struct sndrec {
  uint8_t bytes[14];
};

int player_init(const sndrec* cfg);
int player_load_dmf(const char* filename);
void player_mastervolume(int volume);
void player_start_music();
void player_stop_music();
void player_kill_dmf();
void player_deinit();
void handle_player_error(int code);
void handle_load_dmf_error(int code);

// What the driver does with the results of player_init (load = false) and
// player_load_dmf (load = true): nothing for 0; otherwise the show goes on
// silently after one line on standard error naming the reason.
void music_start_failed(int code, bool load);

// The texts of the codes, without the prefixes.
const char* player_error_text(int code);
const char* load_dmf_error_text(int code);

// The kit renders at this rate, in stereo.
constexpr int player_rate = 48000;
// Renders the next frames of the music offline (for the video recorder):
// interleaved 16-bit stereo at player_rate; silence while no music plays.
void player_render(int16_t* lr, size_t frames);
// Moves the music to where it is `seconds` after its start (past its end
// the song loops, so any time has a place).
void player_seek(double seconds);
// Where the music is, in seconds from its start as libopenmpt counts them
// (after the song's end: from the start of its loop); 0 with no module.
double player_position();
// True while an audio device is open.
bool player_device_open();
