#include "music/player.h"

int player_init(const sndrec*) { return 0; }
int player_load_dmf(const char*) { return 0; }
void player_mastervolume(int) {}
void player_start_music() {}
void player_stop_music() {}
void player_kill_dmf() {}
void player_deinit() {}
void handle_player_error(int) {}
void handle_load_dmf_error(int) {}
void music_start_failed(int, bool) {}
