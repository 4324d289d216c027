// --fps: holds each presentation until its time on a schedule of fps a
// second; a run that falls more than four periods behind starts the
// schedule again from now instead of racing to catch up.
#pragma once

void pace_frame(int fps);
