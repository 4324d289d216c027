// The pace of a window: frames presented on a schedule of fps a second.
//
// The deadlines lie on an absolute grid (origin + k / fps), so they never
// drift. A frame that comes late is presented at once, and the next one
// waits for the first grid time at least half a period later: late frames
// never make the following ones rush to catch up. A run that falls more than
// a stall behind (four periods, at least 100 ms: the window was dragged, the
// machine was busy) starts the grid again from now.
#pragma once
#include <cstdint>

struct pace_schedule {
  int64_t origin = 0;  // ns of grid time 0; 0: not started
  int64_t slot = 0;    // grid index of the last frame
  int fps = 0;
};

// The time (ns) at which a frame ready at `now` is presented (never before
// now); the schedule moves on to it. Pure, for the tests.
int64_t pace_next(pace_schedule& s, int64_t now, int fps);

// Holds the caller until the next frame's time on the run's schedule.
void pace_frame(int fps);
// The schedule starts again at the next frame (after a pause or a wait).
void pace_restart();
