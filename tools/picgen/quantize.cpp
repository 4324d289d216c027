/*
 * Reduces a canvas of fractional colours to palette indices within a chosen range of entries. It
 * counts the colours on a 0..63 scale, then splits the sorted list of distinct colours into boxes
 * until there is one box per entry or none is left to split. Each box's weighted mean becomes a
 * palette colour, and a last pass over the pixels picks the nearest one, optionally passing the
 * error on to neighbours. A box must go through measure before its count or spread is used.
 */
#include "canvas.h"
#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {
struct Entry {
  int c[3];
  uint32_t n;
};
// The range excludes hi, and the boxes together cover the entry list without overlap.
struct Box {
  size_t lo, hi;  // range of entries
  int axis;
  double spread;
  uint64_t count;
};

int to6(double v) { return std::clamp(int(v * 63.0 + 0.5), 0, 63); }

// Finds the box's widest axis and its spread: the sum over its pixels of
// the squared distance from the mean along that axis.
void measure(Box& b, const std::vector<Entry>& e) {
  // Green weighs most in brightness, so it is split a little earlier.
  static constexpr double weight[3] = {3, 4, 2};
  double sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
  b.count = 0;
  for (size_t i = b.lo; i < b.hi; ++i) {
    for (int k = 0; k < 3; ++k) {
      sum[k] += double(e[i].c[k]) * e[i].n;
      sq[k] += double(e[i].c[k]) * e[i].c[k] * e[i].n;
    }
    b.count += e[i].n;
  }
  b.axis = 0;
  b.spread = -1;
  for (int k = 0; k < 3; ++k) {
    // The sum of squares less the squared sum over the count: one pixel each at 10 and 20 gives
    // 500 - 900 / 2 = 50, or 200 for green.
    double v = (sq[k] - sum[k] * sum[k] / double(b.count)) * weight[k];
    if (v > b.spread) {
      b.spread = v;
      b.axis = k;
    }
  }
}
}  // namespace

// Both first and last are filled, and entries outside them stay untouched for the caller. The
// canvas needs at least one pixel, as the means divide by the count.
void quantize(const Canvas& cv, Picture& pic, int first, int last, bool dither) {
  const int want = last - first + 1;
  std::unordered_map<int, uint32_t> hist;
  for (const Col& c : cv.c) ++hist[(to6(c.r) << 12) | (to6(c.g) << 6) | to6(c.b)];
  std::vector<Entry> e;
  e.reserve(hist.size());
  for (auto& [key, n] : hist) e.push_back({{key >> 12, (key >> 6) & 63, key & 63}, n});
  std::sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) {
    return a.c[0] != b.c[0] ? a.c[0] < b.c[0] : a.c[1] != b.c[1] ? a.c[1] < b.c[1] : a.c[2] < b.c[2];
  });

  std::vector<Box> boxes{{0, e.size(), 0, 0, 0}};
  measure(boxes[0], e);
  while (int(boxes.size()) < want) {
    // Split the box whose pixels spread furthest from its mean colour;
    // boxes of a single colour stay as they are.
    int best = -1;
    double score = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].hi - boxes[i].lo < 2) continue;
      double s = boxes[i].spread;
      if (s > score) {
        score = s;
        best = int(i);
      }
    }
    if (best < 0) break;
    Box b = boxes[size_t(best)];
    int ax = b.axis;
    // Reorders only this box's own range, so the other boxes stay valid.
    std::sort(e.begin() + long(b.lo), e.begin() + long(b.hi), [ax](const Entry& p, const Entry& q) {
      for (int k = 0; k < 3; ++k) {
        int a = (ax + k) % 3;
        if (p.c[a] != q.c[a]) return p.c[a] < q.c[a];
      }
      return false;
    });
    // Cuts near the median pixel, leaving an entry on both sides. With counts 5, 1, 1, 1 half is
    // 4, the first entry already exceeds it, and mid is moved to lo + 1.
    uint64_t half = b.count / 2, acc = 0;
    size_t mid = b.lo;
    while (mid < b.hi - 1 && acc + e[mid].n <= half) acc += e[mid++].n;
    if (mid == b.lo) mid = b.lo + 1;
    Box a1{b.lo, mid, 0, 0, 0}, a2{mid, b.hi, 0, 0, 0};
    measure(a1, e);
    measure(a2, e);
    boxes[size_t(best)] = a1;
    boxes.push_back(a2);
  }

  std::vector<std::array<double, 3>> palc;
  for (const Box& b : boxes) {
    double s[3] = {0, 0, 0};
    for (size_t i = b.lo; i < b.hi; ++i)
      for (int k = 0; k < 3; ++k) s[k] += double(e[i].c[k]) * e[i].n;
    palc.push_back({s[0] / double(b.count), s[1] / double(b.count), s[2] / double(b.count)});
  }
  // Darkest first, so the entries read as a rough ramp.
  std::sort(palc.begin(), palc.end(), [](const auto& a, const auto& b) {
    return a[0] * 3 + a[1] * 6 + a[2] < b[0] * 3 + b[1] * 6 + b[2];
  });
  int used = int(palc.size());
  // With fewer colours than entries, the brightest one fills the rest.
  for (int i = 0; i < want; ++i) {
    const auto& p = palc[size_t(std::min(i, used - 1))];
    pic.set(first + i, {p[0], p[1], p[2]});
  }

  // One slot per 18-bit colour key, filled on first use; -1 means not searched yet.
  std::vector<int16_t> nearest(1 << 18, -1);
  auto lookup = [&](int r, int g, int b) {
    int key = (r << 12) | (g << 6) | b;
    if (nearest[size_t(key)] < 0) {
      double bd = 1e18;
      int bi = 0;
      for (int i = 0; i < used; ++i) {
        double dr = palc[size_t(i)][0] - r, dg = palc[size_t(i)][1] - g, db = palc[size_t(i)][2] - b;
        double d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (d < bd) {
          bd = d;
          bi = i;
        }
      }
      nearest[size_t(key)] = int16_t(bi);
    }
    return nearest[size_t(key)];
  };

  // Two rows of carried error, with a spare cell at both ends so that x - 1 and x + 1 stay inside.
  std::vector<std::array<double, 3>> err(size_t(cv.w + 2) * 2, {0, 0, 0});
  for (int y = 0; y < cv.h; ++y) {
    auto* cur = &err[size_t(y & 1) * size_t(cv.w + 2) + 1];
    auto* nxt = &err[size_t((y + 1) & 1) * size_t(cv.w + 2) + 1];
    // This row still holds the errors of the line before.
    for (int x = -1; x <= cv.w; ++x) nxt[x] = {0, 0, 0};
    for (int x = 0; x < cv.w; ++x) {
      Col c = cv.at(x, y);
      double v[3] = {c.r * 63.0, c.g * 63.0, c.b * 63.0};
      if (dither)
        for (int k = 0; k < 3; ++k) v[k] += cur[x][size_t(k)];
      int q[3];
      for (int k = 0; k < 3; ++k) q[k] = std::clamp(int(v[k] + 0.5), 0, 63);
      int i = lookup(q[0], q[1], q[2]);
      pic.at(x, y) = uint8_t(first + i);
      if (dither)
        for (int k = 0; k < 3; ++k) {
          // Only part of the error is carried, which keeps flat areas calm.
          double d = (v[k] - palc[size_t(i)][size_t(k)]) * 0.75;
          // An error of 4 is cut to 3, of which 7/16, about 1.31, goes right.
          cur[x + 1][size_t(k)] += d * 7 / 16;
          nxt[x - 1][size_t(k)] += d * 3 / 16;
          nxt[x][size_t(k)] += d * 5 / 16;
          nxt[x + 1][size_t(k)] += d * 1 / 16;
        }
    }
  }
}
