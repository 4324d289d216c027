// The part sequence, run so that it can be sought through: when seeking is
// possible (a window, a key script with seek lines, --start) the steps run
// once unseen first, a snapshot of the show's state taken at each step's
// start (platform/run/snapshot.h); then the show starts where it is asked
// to, and every seek puts back the snapshot of its target's step and runs
// unseen from there to the target.
#pragma once
#include <cstddef>

struct sequence_step {
  const char* name;
  void (*run)();
};

// Runs the steps in their order, each begun with run_set_step.
void run_sequence(const sequence_step* steps, size_t count);
