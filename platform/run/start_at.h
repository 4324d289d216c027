// Starting somewhere else than at the beginning: --part starts the show at
// a chosen step, and a seek (platform/run/seek.h) at a chosen presentation.
// The steps or presentations before it run in full (so the state they
// leave is exactly that of a whole show) but present nothing and wait for
// nothing; the music is moved on to where the show would be at its pace.
#pragma once
#include <string>
#include <vector>

// The sequence's step names; checks opt.part against them (a name, any
// case, with ":K" for its K-th occurrence). "list" prints the names and
// ends the program; an unknown name is a usage error.
void start_at_declare(const std::vector<std::string>& names);
// True while the steps before the chosen one run, or the presentations
// before a chosen one.
bool start_at_skipping();
// True while the presentations before a chosen one run: nothing of the
// viewer's is taken then (no events, no scripted keys).
bool start_at_seeking();
// A step begins; true when it is the chosen one (the show is seen from
// here). fps is the run's pace, for the music's position.
bool start_at_step(const char* name, int fps);
// Presentation n is about to be handed over; true when it is the chosen
// one (the show is seen from it on, the music moved to it).
bool start_at_arrive(long n, int fps);
void start_at_presented();
void start_at_waited(unsigned ms);
void start_at_music_started(void (*seek)(double seconds));

// Presentations run unseen from here until presentation n (with n beyond
// the show's end: to its end). Forgets the --part step.
void start_at_skip_to(long n);
// The show is seen from here on (a presentation shown again).
void start_at_seen();
// The show's time at its pace when the next presentation comes (seconds
// since the music started; fps 0: by the clock).
double start_at_next_seconds(int fps);
// The same in the show's terms: presentation periods and milliseconds of
// waits since the music started.
void start_at_next_course(long* periods, double* wait_ms);
// Moves the music to `seconds` after its start (nothing before it started).
void start_at_music_to(double seconds);
// The step index that a --part value names among names, or -1; pure.
int start_at_find(const std::vector<std::string>& names, const std::string& wanted);
// The names as --part takes them: the K-th occurrence of a name after the
// first is NAME:K.
std::vector<std::string> start_at_labels(const std::vector<std::string>& names);
