// The show's pseudo-random generator: the additive feedback generator of the
// C library's rand (x[i] = x[i-3] + x[i-31] over 31 words seeded by the
// congruence 16807 mod 2^31 - 1, the first 310 results discarded, each
// result the sum shifted right by one), in the program itself, so that the
// sequence and with it the frames do not depend on the C library it runs on.
#pragma once
#include <cstdint>

// Seeds the generator (0 counts as 1, as the C library has it).
void show_srand(uint32_t seed);
// The next value, 0 to 2^31 - 1.
int32_t show_rand();
