// Seeking: the show moves to any presentation of a whole show, forward or
// back, and goes on from there with exactly the frames and the music a
// whole show has there. The steps run unseen once when the sequence begins
// (platform/run/sequence.h), which gives the chapters, the last
// presentation and the show's time at each presentation, and a snapshot of
// the state at each step's start; a seek restores the snapshot of its
// target's step and runs unseen from there to the target.
#pragma once
#include <string>
#include <vector>

// Presentations are numbered as --trace's "n", --dump's file numbers and
// --keys count them (the setup screen's presentations not counted: a setup
// screen left at once, as headless, presents nothing; one that waits in a
// window presents S frames of its own before the show's, which then begin
// at S + 1 = seek_first()).

// Asks for a seek to presentation n; clamped to [first, last]; taken at the
// next presentation or wait; a later request replaces a pending one.
void seek_request(long n);
// The first presentation after the setup screen.
long seek_first();
// The last presentation of a whole show.
long seek_last();
// The presentation now shown (or last presented).
long seek_current();
// The target of a requested seek not yet taken, or -1.
long seek_pending();
// The show's time (as its music has it) at presentation n, at the default
// pace.
double seek_seconds_at(long n);
// A step of the sequence (parts and stills; the one-frame clears between
// them are not chapters) and its first presentation.
struct seek_chapter {
  std::string name;
  long first;
};
const std::vector<seek_chapter>& seek_chapters();

// ---- the viewer's seek keys -------------------------------------------------
enum class seek_move { back_5s, forward_5s, back_60s, forward_60s, previous_part, next_part, home };
// The presentation a key moves to from presentation `from` at fps frames a
// second (5 s are 5 * fps presentations); clamped. Pure over the chapters.
long seek_target(seek_move m, long from, int fps);

// ---- for the run ------------------------------------------------------------
// Thrown where a seek is taken (a presentation or a wait) and caught where
// the sequence runs its steps.
struct seek_jump {
  long from, to;
};
// True while the sequence can take a seek (the steps' unseen run is done).
bool seek_armed();
void seek_arm(bool on);
// The pending target, which is no longer pending; -1 when none is.
long seek_take();
// The first presentation at or after the show's time `seconds` at the
// default pace.
long seek_at_seconds(double seconds);
// What the steps' unseen run finds: a step begins before presentation
// `first`; presentation n comes `periods` presentation periods and wait_ms
// of waits after the music started.
void seek_note_step(const std::string& name, long first);
void seek_note_time(long n, long periods, double wait_ms);
// The show's time at presentation n at a pace of fps frames a second.
double seek_seconds_at_pace(long n, int fps);
// The first presentation after the setup screen is n (the setup screen
// presents frames of its own while it waits in a window).
void seek_note_first(long n);
// The run presented presentation n.
void seek_note_presented(long n);
// Forgets what was noted (tests).
void seek_reset();
