// An 8-bit picture with its palette, as the generator builds it before it
// is written out as PCX.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

struct Rgb {
  double r, g, b;  // 0..63, the DAC's range
};

inline Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  std::array<uint8_t, 768> pal{};  // 6-bit components, entry k at 3k

  Picture(int width, int height) : w(width), h(height), px(size_t(width) * height, 0) {}
  uint8_t& at(int x, int y) { return px[size_t(y) * w + x]; }
  uint8_t at(int x, int y) const { return px[size_t(y) * w + x]; }

  void set(int i, Rgb c) {
    auto q = [](double v) { return uint8_t(std::clamp(int(std::lround(v)), 0, 63)); };
    pal[3 * i] = q(c.r);
    pal[3 * i + 1] = q(c.g);
    pal[3 * i + 2] = q(c.b);
  }
  // Entries first..last run through the colour stops, evenly spaced.
  void ramp(int first, int last, std::initializer_list<Rgb> stops) {
    std::vector<Rgb> s(stops);
    int n = last - first;
    for (int i = first; i <= last; ++i) {
      double t = n ? double(i - first) / n : 0.0;
      double f = t * double(s.size() - 1);
      size_t k = std::min(size_t(f), s.size() - 2);
      set(i, mix(s[k], s[k + 1], f - double(k)));
    }
  }
};

// Maps a value in [0, 1] onto the palette entries first..last.
inline uint8_t level(double t, int first, int last) {
  t = std::clamp(t, 0.0, 1.0);
  int i = first + int(t * (last - first) + 0.5);
  return uint8_t(std::clamp(i, first, last));
}

// Ordered 4x4 dither threshold in [0, 1): smooths the steps of short ramps.
inline double dither4(int x, int y) {
  static constexpr int m[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
  return (m[(y & 3) * 4 + (x & 3)] + 0.5) / 16.0;
}

// Like level, with the fraction between two entries dithered.
inline uint8_t dlevel(double t, int first, int last, int x, int y) {
  t = std::clamp(t, 0.0, 1.0);
  double f = t * (last - first);
  int i = first + int(f);
  if (f - std::floor(f) > dither4(x, y)) ++i;
  return uint8_t(std::clamp(i, first, last));
}

inline double smoothstep(double a, double b, double x) {
  double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}
