// The extraction directory's whole life: a private directory of this run's
// own under TEMP (or the system's temporary directory), the show's data
// archive extracted into it, and the directory removed, with everything in
// it, on every way out.
#pragma once
#include <string>

// Removes what killed runs of this user left in parent, makes this run's
// private directory there, points dir at it and extracts quillon.pak into
// it. A directory that cannot be made or used ends the run (exit 1), a
// fatal archive error with 255.
void extraction_begin(const std::string& parent);
// The directory's path, without a trailing separator ("" before begin and
// after end).
const std::string& extraction_path();
// Removes the directory and what is in it; nothing when there is none.
void extraction_end();
