// A floating-point colour canvas for the full-colour pictures, and the
// quantiser that turns it into a palette picture.
#pragma once
#include <vector>
#include "picture.h"

struct Col {
  double r, g, b;  // 0..1
};
inline Col operator+(Col a, Col b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Col operator*(Col a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Col lerp(Col a, Col b, double t) { return a + (b + a * -1.0) * t; }
inline Col hex(unsigned v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

struct Canvas {
  int w, h;
  std::vector<Col> c;
  Canvas(int width, int height) : w(width), h(height), c(size_t(width) * height, Col{0, 0, 0}) {}
  Col& at(int x, int y) { return c[size_t(y) * w + x]; }
  Col at(int x, int y) const { return c[size_t(y) * w + x]; }
  void blend(int x, int y, Col v, double a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    Col& d = at(x, y);
    d = lerp(d, v, std::min(a, 1.0));
  }
};

// Chooses a palette of last - first + 1 colours for the canvas by median
// cut, writes it into pic's entries first..last and maps every pixel to
// one of them, with error diffusion when dither is set.
void quantize(const Canvas& cv, Picture& pic, int first, int last, bool dither);
