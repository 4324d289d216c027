/*
 * Computes noise from integer hashes without stored state, so a value depends only on its
 * arguments and not on the order of calls. gnoise blends hashed slopes at the four corners of a
 * lattice cell, fbm layers it at rising frequencies, and cells searches hashed points in a 3 x 3
 * block.
 */
#include "noise.h"
#include <cmath>

uint32_t hash2(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x27D4EB2Du ^ uint32_t(x) * 0x85EBCA6Bu ^ uint32_t(y) * 0xC2B2AE35u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

double hash01(int x, int y, uint32_t seed) { return (hash2(x, y, seed) >> 8) / double(1 << 24); }

namespace {
int wrap(int v, int period) {
  if (period <= 0) return v;
  v %= period;
  // The remainder of a negative number is negative in C++: -1 with period 4 becomes 3.
  return v < 0 ? v + period : v;
}
double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double grad(int ix, int iy, uint32_t seed, double dx, double dy) {
  double a = hash01(ix, iy, seed) * 6.283185307179586;
  return std::cos(a) * dx + std::sin(a) * dy;
}
}  // namespace

double gnoise(double x, double y, uint32_t seed, int period) {
  double fx = std::floor(x), fy = std::floor(y);
  int x0 = int(fx), y0 = int(fy);
  double dx = x - fx, dy = y - fy;
  // Only the hashed coordinates wrap: with period 4, cell 3 takes its right corner from column 0,
  // so the edges meet.
  int xa = wrap(x0, period), xb = wrap(x0 + 1, period);
  int ya = wrap(y0, period), yb = wrap(y0 + 1, period);
  double n00 = grad(xa, ya, seed, dx, dy);
  double n10 = grad(xb, ya, seed, dx - 1, dy);
  double n01 = grad(xa, yb, seed, dx, dy - 1);
  double n11 = grad(xb, yb, seed, dx - 1, dy - 1);
  double u = fade(dx), v = fade(dy);
  double a = n00 + (n10 - n00) * u;
  double b = n01 + (n11 - n01) * u;
  return (a + (b - a) * v) * 1.41421356;
}

double fbm(double x, double y, int octaves, uint32_t seed, int period, double gain) {
  double sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * gnoise(x, y, seed + uint32_t(o) * 101u, period);
    norm += amp;
    amp *= gain;
    x *= 2;
    y *= 2;
    // Doubling the period along with x and y keeps the repeat distance the same in every octave.
    if (period > 0) period *= 2;
  }
  return sum / norm;
}

void cells(double x, double y, uint32_t seed, int period, double& d1, double& d2, uint32_t& id) {
  int cx = int(std::floor(x)), cy = int(std::floor(y));
  d1 = d2 = 1e9;
  id = 0;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      int gx = cx + i, gy = cy + j;
      int wx = gx, wy = gy;
      if (period > 0) {
        wx = ((gx % period) + period) % period;
        wy = ((gy % period) + period) % period;
      }
      // The hash uses the wrapped cell but the position the unwrapped one, so distances across the
      // seam stay short.
      double px = gx + 0.15 + 0.7 * hash01(wx, wy, seed);
      double py = gy + 0.15 + 0.7 * hash01(wx, wy, seed + 7);
      double d = std::hypot(px - x, py - y);
      if (d < d1) {
        d2 = d1;
        d1 = d;
        id = hash2(wx, wy, seed + 13);
      } else if (d < d2) {
        d2 = d;
      }
    }
}
