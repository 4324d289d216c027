// What of the show's state a seek takes back to a step's start: the arrays
// and globals the show's modules share, the pages and the emulated machine.
#pragma once

// Registers them with platform/run/snapshot.h; called once at start-up.
void show_state_keep();
