// Seeking: the show moves to any presentation of a whole show, forward or
// back, and goes on from there with exactly the frames and the music a
// whole show has there.
#pragma once
#include <string>
#include <vector>

// Presentations are numbered as --trace's "n", --dump's file numbers and
// --keys count them (the setup screen's presentations not counted).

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
// A step of the sequence (parts and stills) and its first presentation.
struct seek_chapter {
  std::string name;
  long first;
};
const std::vector<seek_chapter>& seek_chapters();
