// The show's driver: start-up, setup screen, part sequence, shutdown.
#pragma once
#include <climits>
#include <cstdint>
#include <string>

#include "music/player.h"

// The extraction directory prefix, always ending in the separator.
extern std::string dir;
// The path of the data file being opened: dir followed by a file name. It
// holds any path the platform allows.
extern char fname[PATH_MAX];
// fname = dir + name; returns fname. A path that does not fit ends the show
// with a message (exit code 1).
const char* build_fname(const char* name);

// Setup screen state and the music kit's record.
extern int32_t csd, chg, bs, irq, dma;
extern sndrec snd;

void setup_screen();
// Fills snd from the setup choices (bs rewritten to 220..260).
void fill_snd();

int quillon_main(int argc, char** argv);
