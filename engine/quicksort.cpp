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
// so they hold its results by construction. Where the processor has
// AVX-512, a pass over a range of 12 entries or more makes the same swaps
// without its scans' unpredictable ends: from the lists of the places whose
// keys are at least and at most the pivot (partition_by_lists).
#include <array>
#include <cstdint>
#include <utility>

#include "engine/cpu.h"
#include "engine/intrinsics.h"
#include "engine/pipeline.h"

namespace {

// One pass of the Hoare partition around the middle key of lo .. hi: i and
// j as it leaves them.
inline void scan_partition(indxrec* a, int lo, int hi, int& i, int& j) {
  i = lo;
  j = hi;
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
}

// The sort: partition(a, lo, hi, i, j) passes as scan_partition does; the
// lower part by recursion, the upper part by the loop. settle(a, lo, hi)
// may finish a range at once (and say so).
template <class Settle, class Partition>
void sort_range(indxrec* a, int lo, int hi, Settle&& settle, Partition&& partition) {
  for (;;) {
    if (settle(a, lo, hi)) return;
    int i, j;
    partition(a, lo, hi, i, j);
    if (lo < j) sort_range(a, lo, j, settle, partition);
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
      sort_range(a, 0, N - 1, [](indxrec*, int, int) { return false; }, scan_partition);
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

#if defined(__x86_64__)
#define SORT_AVX512 __attribute__((target("avx512f,popcnt,bmi2")))
INTRINSICS_QUIET_BEGIN

// One partition pass of sort_range over lo .. hi (hi - lo >= 1) without
// its scans, from the lists of the range's places whose keys are at least
// the pivot (in left, rising) and at most it (in right, rising). Only keys
// between the scans' stops are ever passed over, and those are as they
// were, so the k-th swap takes the k-th place of left and the k-th from
// the end of right, for as long as the first is not beyond the second and
// the places after the swap before leave i < j; the pivot's own place is
// in both lists, so there is at least one swap.
// After the last swap, at iK and jK, the scans (when i < j still) stop at
// the next place of each list if it lies between them, else at the other's
// swapped place, and cross. Sets i and j as the pass leaves them.
SORT_AVX512 void partition_by_lists(indxrec* a, int lo, int hi, int& i, int& j) {
  static int32_t left[MAXFACE + 16], right[MAXFACE + 16];  // the show sorts on one thread
  const int32_t pivot = a[(lo + hi) / 2].key;
  const __m512i p = _mm512_set1_epi32(pivot);
  const __m512i keys_of = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  int nl = 0, nr = 0;
  for (int k = lo; k <= hi; k += 16) {
    const int n = hi - k + 1;
    const __mmask16 in = n >= 16 ? 0xFFFF : _bzhi_u32(0xFFFF, unsigned(n));
    const int32_t* at = &a[k].key;
    // The keys of 16 records (key, face), read no further than hi.
    const __m512i first8 = _mm512_maskz_loadu_epi32(__mmask16(_pdep_u32(in & 0xFF, 0x5555)), at);
    const __m512i next8 = _mm512_maskz_loadu_epi32(__mmask16(_pdep_u32(in >> 8, 0x5555)), at + 16);
    const __m512i keys = _mm512_permutex2var_epi32(first8, keys_of, next8);
    const __m512i place = _mm512_add_epi32(lanes, _mm512_set1_epi32(k));
    const __mmask16 ge = in & _mm512_cmpge_epi32_mask(keys, p), le = in & _mm512_cmple_epi32_mask(keys, p);
    _mm512_storeu_si512(left + nl, _mm512_maskz_compress_epi32(ge, place));
    _mm512_storeu_si512(right + nr, _mm512_maskz_compress_epi32(le, place));
    nl += __builtin_popcount(ge);
    nr += __builtin_popcount(le);
  }
  // The swaps, each while the scans' stops have not crossed, and the next
  // only while i < j after it.
  int K = 0;
  const int most = nl < nr ? nl : nr;
  while (K < most && left[K] <= right[nr - 1 - K]) {
    std::swap(a[left[K]], a[right[nr - 1 - K]]);
    ++K;
    if (left[K - 1] + 1 >= right[nr - K] - 1) break;
  }
  const int iK = left[K - 1], jK = right[nr - K];
  if (iK + 1 < jK - 1) {
    i = K < nl && left[K] < jK ? left[K] : jK;
    j = K < nr && right[nr - 1 - K] > iK ? right[nr - 1 - K] : iK;
  } else {
    i = iK + 1;
    j = jK - 1;
  }
}
INTRINSICS_QUIET_END
#endif

}  // namespace

#if defined(__x86_64__)
// Ranges from this many entries on pass by the lists where the processor
// has AVX-512; shorter ones, and all elsewhere, by the scans.
static constexpr int LISTED = 12;
static const bool sort_lanes = cpu_avx512();
#endif

void quicksort(int lo, int hi) {
#if defined(__x86_64__)
  if (sort_lanes)
    return sort_range(indx, lo, hi, settle_small, [](indxrec* a, int l, int h, int& i, int& j) {
      if (h - l + 1 >= LISTED)
        partition_by_lists(a, l, h, i, j);
      else
        scan_partition(a, l, h, i, j);
    });
#endif
  sort_range(indx, lo, hi, settle_small, scan_partition);
}
