// The show's generator against the C library's own rand, whose sequence it
// reproduces: a million values for each seed, among them 0 (taken as 1) and
// seeds whose signed form is negative.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/rand.h"

TEST(Rand, MatchesTheCLibrarysSequence) {
  for (unsigned seed : {1u, 0u, 2u, 12345u, 2147483647u, 2147483648u, 4294967295u}) {
    std::srand(seed);
    show_srand(seed);
    for (int k = 0; k < 1000000; ++k) {
      const int want = std::rand();
      const int32_t got = show_rand();
      if (got != want) {
        ADD_FAILURE() << "seed " << seed << " value " << k << ": " << got << " instead of " << want;
        break;
      }
    }
  }
  std::srand(1);
}

TEST(Rand, ReseedingRestartsTheSequence) {
  show_srand(1);
  const int32_t a = show_rand(), b = show_rand();
  show_srand(1);
  EXPECT_EQ(show_rand(), a);
  EXPECT_EQ(show_rand(), b);
  show_srand(1);
}
