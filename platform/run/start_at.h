// --part: the show starts at a chosen step. The steps before it run in full
// (so the state they leave is exactly that of a whole show) but present
// nothing and wait for nothing; the music is moved on to where the show
// would be at its pace.
#pragma once
#include <string>
#include <vector>

// The sequence's step names; checks opt.part against them (a name, any
// case, with ":K" for its K-th occurrence). "list" prints the names and
// ends the program; an unknown name is a usage error.
void start_at_declare(const std::vector<std::string>& names);
// True while the steps before the chosen one run.
bool start_at_skipping();
// A step begins; true when it is the chosen one (the show is seen from
// here). fps is the run's pace, for the music's position.
bool start_at_step(const char* name, int fps);
void start_at_presented();
void start_at_waited(unsigned ms);
void start_at_music_started(void (*seek)(double seconds));

// The step index that a --part value names among names, or -1; pure.
int start_at_find(const std::vector<std::string>& names, const std::string& wanted);
// The names as --part takes them: the K-th occurrence of a name after the
// first is NAME:K.
std::vector<std::string> start_at_labels(const std::vector<std::string>& names);
