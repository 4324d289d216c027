// The show's state at a moment, to go back to: every piece of state the
// show carries from one presentation to the next (emulated memory, pages,
// the DAC, the engine's arrays, the random generator, the key table, the
// show's clock...) is kept where it is defined, by a snapshot_keep object
// beside it. A seek restores the state of a step's start and runs on from
// there, so whatever is not kept comes back wrong.
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

// What a snapshot holds: one restorer for each kept piece.
using snapshot = std::vector<std::function<void()>>;

// Takes a copy of a kept piece and returns what puts it back.
using snapshot_taker = std::function<std::function<void()>()>;

// n bytes at p, for the whole run.
void snapshot_keep(void* p, size_t n);
// A piece found when the snapshot is taken (memory on the heap).
void snapshot_keep_taken(snapshot_taker take);

// A copy of bytes and what writes them back.
std::function<void()> snapshot_bytes(void* p, size_t n);
// A copy of a value (a vector, a string, a struct) and what assigns it back.
template <class T>
std::function<void()> snapshot_value(T& v) {
  return [&v, copy = v] { v = copy; };
}

snapshot snapshot_take();
void snapshot_restore(const snapshot& s);
