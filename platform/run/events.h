// Input for the show: the host's events and the key script, both delivered
// to the emulated keyboard controller, the viewer's commands (pause, step,
// screenshot, quit, mute, scaling), and the signals that end the show.
#pragma once

// Takes the pending host events and leaves on a signal. Called wherever the
// show presents, waits or begins a step, and while a part sets up.
void events_pump();
// The show has had its chance to read the key table (it presented, or a
// step begins): the window's releases held back so that their presses
// could be seen reach the table now.
void events_table_read();
// The keyboard handler is in place; keys scripted for "before the first
// read" are delivered. A headless run holds Enter once its script is used
// up (without a script at once; with one, from the presentation after its
// last line), so that it accepts the setup screen and never waits for a key
// that cannot come.
void keys_ready(bool headless);
// Delivers the scripted keys due after the given presentation: the
// script's numbers count the setup screen's presentations while it runs,
// the show's after it, in the order of its lines.
void keys_due(long presents);
// The setup screen is left: the presentations are counted again from 1.
void keys_count_again();
// A step of the sequence begins after `presents` presentations. The keys
// reach the table before its set-up reads anything, and a tap of Escape
// that ended the step before is let go first: a key still down from the
// window is waited for up to a keyboard's repeat delay (a key held longer
// is held, and skips on), and a script holding Escape has the events of the
// next presentation taken at once.
void keys_step_begins(long presents);
// While the viewer has paused the show: takes events and keeps the window
// drawn until it is resumed or one frame is stepped. True when it held.
bool events_hold();
// Called after each presentation: a stepped frame pauses the show again.
void events_presented();
// The run's pace (frames a second; 0: unpaced), for the music's time and
// the seek keys.
void events_set_pace(int fps);
// The music goes on from where the picture is (the whole show's time at
// the next presentation): after a pause, or after the page's thread was
// held up while the music played on from its queue.
void events_music_to_picture();
// A seek runs the show unseen from a step's start to its target, and has
// landed there: Escape is let go for the unseen run and pressed again when
// the window or the script still holds it.
void events_seek_begins();
void events_seek_landed();
