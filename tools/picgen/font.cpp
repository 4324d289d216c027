// The caption font and the setup screen.
#include <cmath>
#include "canvas.h"
#include "glyphs.h"
#include "lettering.h"
#include "noise.h"
#include "pictures.h"

Picture make_font24() {
  // 640 x 50: the 25-pixel grid needs 624 x 47, the even width keeps the
  // rows free of padding.
  Picture pic(640, 50);
  pic.ramp(0, 253, {{0, 0, 0}, {63, 63, 63}});
  pic.set(254, kFontOutline);
  pic.set(255, kFontFace);

  // Strokes are 14 x 15.4 pixels inside the 22-pixel advance; the face is a
  // round pen of radius 1.45, the outline one pixel and a bit around it,
  // and a shadow falls one pixel down and right.
  constexpr double sx = 1.4, sy = 1.1, face = 1.45, ring = 1.25;
  for (int i = 0; i < 45; ++i) {
    int cx = i < 25 ? 25 * i : 25 * (i - 25), cy = i < 25 ? 0 : 25;
    std::vector<Seg> g = layout_text(std::string(1, kGlyphOrder[i]), 0, sx, sy, cx + 4.0, cy + 2.6);
    if (g.empty()) continue;
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < 24; ++x) {
        int fc = 0, oc = 0, sc = 0;
        for (int s = 0; s < 16; ++s) {
          double px = cx + x + (s % 4 + 0.5) / 4, py = cy + y + (s / 4 + 0.5) / 4;
          double d = stroke_distance(g, px, py);
          if (d < face) ++fc;
          if (d < face + ring) ++oc;
          if (stroke_distance(g, px - 1.2, py - 1.2) < face + 0.5) ++sc;
        }
        uint8_t v = 0;
        if (fc >= 7)
          v = 255;
        else if (oc >= 5 || sc >= 8)
          v = 254;
        pic.at(cx + x, cy + y) = v;
      }
  }
  return pic;
}

Picture make_setup() {
  Canvas cv(640, 480);
  // Deep blue night with a soft vignette and faint clouds.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      double t = y / 479.0;
      Col c = lerp(hex(0x0B1030), hex(0x1A0F2E), t);
      double n = fbm(x / 160.0, y / 120.0, 5, 11);
      c = c + hex(0x1C2A50) * (0.35 * (n + 0.5));
      double vx = (x - 320) / 360.0, vy = (y - 240) / 300.0;
      c = c * (1.0 - 0.45 * std::min(1.0, vx * vx + vy * vy));
      cv.at(x, y) = c;
    }
  // Panels behind the four rows: the labels sit at (120, 85), (140, 145),
  // (80, 205) and (80, 270), 22 rows high, titles just above them.
  struct Row {
    const char* title;
    int x, y, width;
  } rows[4] = {{"SOUND DEVICE", 120, 85, 400}, {"PORT", 140, 145, 100}, {"IRQ", 80, 205, 70}, {"DMA", 80, 270, 50}};
  for (const Row& r : rows) {
    int x0 = r.x - 14, y0 = r.y - 28, x1 = r.x + r.width + 14, y1 = r.y + 30;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        double ex = std::min(x - x0, x1 - 1 - x), ey = std::min(y - y0, y1 - 1 - y);
        double edge = std::min(ex, ey);
        double a = edge < 1 ? 0.9 : 0.55;
        Col panel = edge < 1 ? hex(0x6A7BC0) : lerp(hex(0x10183A), hex(0x060A1C), double(y - y0) / (y1 - y0));
        cv.blend(x, y, panel, a);
      }
    Lettering t = make_lettering(r.title, r.x, r.y - 22, 12, 0.9, 3.5, false, 4);
    draw_glow(cv, t, 1, 3, hex(0x000000), 0.8, 1, 1);
    draw_flat(cv, t, 1.1, hex(0x8FB4FF));
  }
  // The show's name at the top.
  Lettering logo = make_lettering("QUILLON", 320, 14, 34, 1.1, 5, true, 16);
  draw_glow(cv, logo, 3.5, 12, hex(0x3050FF), 0.7);
  draw_chrome(cv, logo, 3.6, hex(0x2040A0), hex(0xF0F4FF), hex(0x402010), hex(0xFFFFFF));
  // Key help at the bottom.
  const char* help[2] = {"UP / DOWN: CHOOSE A ROW   LEFT / RIGHT: CHANGE", "ENTER OR ESC: START THE SHOW"};
  for (int k = 0; k < 2; ++k) {
    Lettering t = make_lettering(help[k], 320, 380 + 30 * k, 12, 0.85, 3.5, true, 4);
    draw_glow(cv, t, 1, 3, hex(0x000000), 0.8, 1, 1);
    draw_flat(cv, t, 1.05, k ? hex(0xFFD890) : hex(0xB8C8F0));
  }
  for (int x = 40; x < 600; ++x) {
    double a = std::sin((x - 40) / 560.0 * 3.14159);
    cv.blend(x, 360, hex(0x6A7BC0), a * 0.8);
  }

  Picture pic(640, 480);
  quantize(cv, pic, 0, 253, true);
  // Entry 254 is the outline colour of the value labels while this screen
  // is shown; 255 stays the font's face colour.
  pic.set(254, kFontOutline);
  pic.set(255, kFontFace);
  return pic;
}
