#include "engine/rand.h"

#include "platform/run/snapshot.h"

namespace {

constexpr int deg = 31, sep = 3;
uint32_t state[deg];
int front = sep, rear = 0;  // the two taps: x[i-3] and x[i-31]

}  // namespace

// The generator's state goes back with a seek.
static const bool state_kept = (snapshot_keep(state, sizeof state), snapshot_keep(&front, sizeof front),
                                snapshot_keep(&rear, sizeof rear), true);

// Unseeded, the generator runs as if seeded with 1.
static const bool seeded_at_start = (show_srand(1), true);

void show_srand(uint32_t seed) {
  if (seed == 0) seed = 1;
  // The seed is taken as a signed 32-bit word: seeds from 2^31 on start the
  // congruence from a negative value, whose divisions truncate toward zero.
  int32_t word = int32_t(seed);
  state[0] = uint32_t(word);
  for (int i = 1; i < deg; ++i) {
    // 16807 * word mod 2^31 - 1 without overflowing 31 bits (Schrage).
    const int64_t hi = word / 127773, lo = word % 127773;
    word = int32_t(16807 * lo - 2836 * hi);
    if (word < 0) word += 2147483647;
    state[i] = uint32_t(word);
  }
  front = sep;
  rear = 0;
  for (int i = 0; i < 10 * deg; ++i) show_rand();
}

int32_t show_rand() {
  // The sum wraps modulo 2^32.
  const uint32_t v = state[front] += state[rear];
  if (++front == deg) front = 0;
  if (++rear == deg) rear = 0;
  return int32_t(v >> 1);
}
