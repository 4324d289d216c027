// The run: the steps of the sequence, the presentations and waits handed
// to the sinks and to the window, and the end of it all. The show's code
// reaches the platform through here (and through clock.h for its waits).
#pragma once
#include <string>
#include <vector>

// Decides on a window or headless (the options, and whether the host has a
// display). Called once at start-up.
void run_start();
// The names of the steps of the sequence in their order (as the trace's
// part field has them), told by the program before run_start. Checks
// --part against them; --part list prints them and ends the program.
void run_declare_steps(const std::vector<std::string>& names);
// Called by the presentation path after each frame reached video memory:
// the sinks see it, the window shows it when its time on the pace comes,
// pending events and scripted keys are taken.
void run_frame_presented(int view_page, int view_x, int view_y);
// The running step of the sequence; ends the one before it. The step
// "setup" (the setup screen) numbers its presentations on its own: the
// show's numbering begins at 1 after it.
void run_set_step(const char* name);
const char* run_step();
// Writes a trace event line (a JSON object) to the sinks.
void run_event(const char* json_line);
// Tells the sinks about a wait of ms milliseconds.
void run_wait(unsigned ms);
// End of the run: ends the step, tells every sink, closes the window. Safe
// to call twice.
void run_finish(int code);
bool run_headless();
long run_presents();
// The keyboard handler has been installed: scripted keys may flow.
void run_keyboard_ready();
// Frames a second the run presents at (0: as fast as it goes).
int run_fps();
// True while the steps before --part's step run: nothing is presented and
// nothing waits.
bool run_skipping();
// Takes a pending seek where the show presents or waits: ends the running
// step and throws seek_jump (platform/run/seek.h) to the sequence.
void run_take_seek();
// Ends the step before the sequence (its frames cannot be sought through).
void run_end_step();
// The sequence has put back the state of a step's start: `presented`
// presentations came before it. The run goes on unseen to the target; the
// seek was taken at presentation `from` (-1: no seek, the starting point).
void run_seek_restart(long presented, long from);
// Presents presentation n (one before the sequence, whose frame the state
// put back holds) again.
void run_present_again(long n);
// The music is silent until the show lands where it starts (the steps'
// unseen run at the beginning plays nothing).
void run_hold_music();
// The music's pace at the run's frames a second (0: by the clock).
int run_music_fps();
// The music has started (right after the current presentation). When
// --part's step is reached, seek is told how far into the music the show
// would be at its pace by then.
void run_music_started(void (*seek)(double seconds));
