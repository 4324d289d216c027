// The depth sort. QUIRK: its order of equal keys fixes the drawing order
// (not the faces' index order), so it is this exact quicksort and no other
// sort, however stable.
//
// The partition only compares keys, and its scans never leave the range it
// was given, so what quicksort(lo, hi) does to a range depends only on the
// order pattern of the range's keys: which are smaller than, equal to or
// larger than which. Ranges of 2 to 4 entries are settled from tables that
// record, for every pattern, where the algorithm itself moves each entry;
// they are filled at start-up by running the algorithm on every pattern,
// so they hold its results by construction.
#include <array>
#include <cstdint>
#include <utility>

#include "engine/pipeline.h"

namespace {

// Hoare partition around the middle key; the upper part loops instead of
// recursing. settle(a, lo, hi) may finish a range at once (and say so).
template <class Settle>
void sort_range(indxrec* a, int lo, int hi, Settle&& settle) {
  for (;;) {
    if (settle(a, lo, hi)) return;
    int i = lo, j = hi;
    const int32_t pivot = a[(lo + hi) / 2].key;
    while (i < j) {
      while (a[i].key < pivot) ++i;
      while (a[j].key > pivot) --j;
      if (i <= j) {
        std::swap(a[i], a[j]);
        ++i;
        --j;
      }
    }
    if (lo < j) sort_range(a, lo, j, settle);
    if (i >= hi) return;
    lo = i;
  }
}

// A pattern of n keys: the digits (base n) are, for each entry, how many
// keys of the range are smaller than its own. Two ranges with the same
// pattern compare alike everywhere.
constexpr int patterns(int n) {
  int p = 1;
  for (int k = 0; k < n; ++k) p *= n;
  return p;
}

template <int N>
int pattern_of(const indxrec* a) {
  int code = 0;
  for (int i = N - 1; i >= 0; --i) {
    int smaller = 0;
    for (int j = 0; j < N; ++j) smaller += a[j].key < a[i].key;
    code = code * N + smaller;
  }
  return code;
}

// order[code][k]: the entry (0 .. N-1) that the sort puts in place k.
template <int N>
struct table {
  std::array<std::array<uint8_t, N>, patterns(N)> order;
  table() {
    for (int code = 0; code < patterns(N); ++code) {
      indxrec a[N];
      for (int i = 0, c = code; i < N; ++i, c /= N) a[i] = {c % N, i};
      sort_range(a, 0, N - 1, [](indxrec*, int, int) { return false; });
      for (int k = 0; k < N; ++k) order[code][k] = uint8_t(a[k].face);
    }
  }
  void settle(indxrec* a) const {
    const auto& o = order[pattern_of<N>(a)];
    indxrec was[N];
    for (int k = 0; k < N; ++k) was[k] = a[k];
    for (int k = 0; k < N; ++k) a[k] = was[o[k]];
  }
};

const table<2> table2;
const table<3> table3;
const table<4> table4;

bool settle_small(indxrec* a, int lo, int hi) {
  switch (hi - lo + 1) {
    case 2: table2.settle(a + lo); return true;
    case 3: table3.settle(a + lo); return true;
    case 4: table4.settle(a + lo); return true;
    default: return false;
  }
}

}  // namespace

void quicksort(int lo, int hi) { sort_range(indx, lo, hi, settle_small); }
