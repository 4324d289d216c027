// The depth sort settles small ranges from tables: it must leave every
// range exactly as the plain partition does, equal keys included. Every
// order pattern of up to 7 keys, and long lists with heavy ties like the
// show's depth keys.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "engine/pipeline.h"

namespace {

// The plain algorithm: Hoare partition around the middle key, the lower
// part by recursion, the upper by the loop.
void plain(std::vector<indxrec>& a, int lo, int hi) {
  for (;;) {
    int i = lo, j = hi;
    const int32_t pivot = a[(lo + hi) / 2].key;
    while (i < j) {
      while (a[i].key < pivot) ++i;
      while (a[j].key > pivot) --j;
      if (i <= j) std::swap(a[i++], a[j--]);
    }
    if (lo < j) plain(a, lo, j);
    if (i >= hi) return;
    lo = i;
  }
}

// Sorts keys with both; true when every entry lands in the same place.
bool same_order(const std::vector<int32_t>& keys) {
  std::vector<indxrec> want(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) want[k] = indx[k] = {keys[k], int32_t(k)};
  if (!keys.empty()) plain(want, 0, int(keys.size()) - 1);
  quicksort(0, int(keys.size()) - 1);
  for (size_t k = 0; k < keys.size(); ++k)
    if (indx[k].key != want[k].key || indx[k].face != want[k].face) return false;
  return true;
}

std::string show(const std::vector<int32_t>& keys) {
  std::string s;
  for (int32_t k : keys) s += std::to_string(k) + " ";
  return s;
}

TEST(Quicksort, EveryPatternOfUpToSevenKeys) {
  const std::vector<indxrec> saved(std::begin(indx), std::end(indx));
  for (int n = 1; n <= 7; ++n) {
    // Every vector of n digits 0 .. n-1: all patterns of n keys with ties.
    std::vector<int32_t> keys(n, 0);
    for (;;) {
      ASSERT_TRUE(same_order(keys)) << show(keys);
      int d = 0;
      while (d < n && ++keys[d] == n) keys[d++] = 0;
      if (d == n) break;
    }
  }
  std::copy(saved.begin(), saved.end(), std::begin(indx));
}

TEST(Quicksort, LongListsWithTies) {
  const std::vector<indxrec> saved(std::begin(indx), std::end(indx));
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    const int n = int(rng() % MAXFACE) + 1;
    // From all distinct to a handful of values, as depth keys of a mesh are.
    const uint32_t spread = 1u + rng() % (round % 3 == 0 ? 8 : round % 3 == 1 ? 400 : 100000);
    std::vector<int32_t> keys(n);
    for (auto& k : keys) k = int32_t(rng() % spread) - int32_t(spread / 2);
    ASSERT_TRUE(same_order(keys)) << "n " << n << " spread " << spread;
  }
  std::copy(saved.begin(), saved.end(), std::begin(indx));
}

// Lists of every length up to 80 in shapes where the partition's scans end
// in every way: all keys equal, two values alternating, rising, falling, up
// and down again, and a few equal keys among distinct ones.
TEST(Quicksort, EveryLengthInRegularShapes) {
  const std::vector<indxrec> saved(std::begin(indx), std::end(indx));
  for (int n = 1; n <= 80; ++n)
    for (int shape = 0; shape < 6; ++shape) {
      std::vector<int32_t> keys(n);
      for (int k = 0; k < n; ++k) {
        const int32_t shapes[6] = {5, k % 2, k, -k, k < n / 2 ? k : n - k, k % 7 == 3 ? 9 : k * 3 % 17};
        keys[k] = shapes[shape];
      }
      ASSERT_TRUE(same_order(keys)) << show(keys);
    }
  std::copy(saved.begin(), saved.end(), std::begin(indx));
}

}  // namespace
