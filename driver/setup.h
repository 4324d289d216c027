// The setup screen and the music kit's record it fills.
#pragma once
#include <cstdint>

#include "music/player.h"

// Setup screen state and the music kit's record.
extern int32_t csd, chg, bs, irq, dma;
extern sndrec snd;

void setup_screen();
// Fills snd from the setup choices (bs rewritten to 220..260).
void fill_snd();
