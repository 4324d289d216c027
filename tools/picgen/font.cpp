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

namespace {
// A rounded glass panel: a soft gradient, a light rim and a drop shadow.
void panel(Canvas& cv, double x0, double y0, double x1, double y1, double r, Col top, Col bottom, Col rim,
           double alpha) {
  for (int y = int(y0) - 12; y < int(y1) + 14; ++y)
    for (int x = int(x0) - 12; x < int(x1) + 14; ++x) {
      double px = x + 0.5, py = y + 0.5;
      auto box = [&](double ox, double oy) {
        double qx = std::max({x0 + r - (px - ox), (px - ox) - (x1 - r), 0.0});
        double qy = std::max({y0 + r - (py - oy), (py - oy) - (y1 - r), 0.0});
        return std::hypot(qx, qy) - r;  // < 0 inside
      };
      double sd = box(5, 6);
      cv.blend(x, y, hex(0x000000), 0.5 * (1 - smoothstep(-4, 8, sd)));
      double d = box(0, 0);
      if (d > 1) continue;
      double a = std::clamp(0.5 - d, 0.0, 1.0);
      Col c = lerp(top, bottom, std::clamp((py - y0) / (y1 - y0), 0.0, 1.0));
      cv.blend(x, y, c, a * alpha);
      double edge = std::fabs(d + 1.0);
      cv.blend(x, y, rim, (1 - smoothstep(0.0, 1.2, edge)) * (0.5 + 0.5 * (1 - (py - y0) / (y1 - y0))));
    }
}
}  // namespace

Picture make_setup() {
  Canvas cv(640, 480);
  // Deep blue night with faint clouds and a vignette.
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
  Lettering logo = make_lettering("QUILLON", 320, 12, 32, 1.05, 5, true, 16);
  draw_glow(cv, logo, 3.5, 12, hex(0x3050FF), 0.7);
  draw_chrome(cv, logo, 3.4, hex(0x2040A0), hex(0xF0F4FF), hex(0x402010), hex(0xFFFFFF));

  panel(cv, 40, 52, 600, 318, 14, hex(0x1A2860), hex(0x0A1030), hex(0x8090E0), 0.8);
  // The four rows: a title just above each value label and a dark inset
  // field where the label is drawn at (120, 85), (140, 145), (80, 205) and
  // (80, 270), 22 rows high; the widest labels are 17, 3, 2 and 1 glyphs.
  struct Row {
    const char* title;
    const char* hint;
    int x, y, glyphs;
  } rows[4] = {{"SOUND DEVICE", "", 120, 85, 17},
               {"PORT", "", 140, 145, 3},
               {"IRQ", "5 - 13", 80, 205, 2},
               {"DMA", "1 - 7", 80, 270, 1}};
  for (const Row& r : rows) {
    double fx0 = r.x - 8, fy0 = r.y - 4, fx1 = r.x + 22 * r.glyphs + 8, fy1 = r.y + 25;
    panel(cv, fx0, fy0, fx1, fy1, 5, hex(0x040616), hex(0x0A0E28), hex(0x4050A0), 0.9);
    Lettering t = make_lettering(r.title, r.x - 6, r.y - 22, 11, 0.9, 3.5, false, 4);
    draw_glow(cv, t, 1, 3, hex(0x000000), 0.8, 1, 1);
    draw_flat(cv, t, 1.0, hex(0x9FC0FF));
    if (*r.hint) {
      Lettering h = make_lettering(r.hint, fx1 + 12, r.y + 6, 10, 0.85, 3.5, false, 4);
      draw_flat(cv, h, 0.9, hex(0x6070A8));
    }
  }
  // A loudspeaker in the empty corner of the panel, with sound rings.
  const double sx = 470, sy = 220;
  for (int y = 140; y < 310; ++y)
    for (int x = 380; x < 590; ++x) {
      double px = x + 0.5 - sx, py = y + 0.5 - sy;
      double r = std::hypot(px, py);
      double a = std::atan2(py, px);
      if (std::fabs(a) < 0.75) {
        for (int k = 0; k < 3; ++k) {
          double rr = 42 + 22 * k;
          cv.blend(x, y, hex(0x8FB4FF), (1 - smoothstep(0.0, 2.2, std::fabs(r - rr))) * (0.8 - 0.2 * k) *
                                           (1 - smoothstep(0.55, 0.75, std::fabs(a))));
        }
      }
      // Cone: a trapezoid opening to the right, on a small box.
      double box = std::max(std::fabs(px + 40) - 10, std::fabs(py) - 14);
      double cone = std::max(px + 30 > 0 ? 0.0 : 1.0, std::max(px - 4, std::fabs(py) - (14 + (px + 30) * 0.9)));
      double d = std::min(box, px + 30 >= 0 ? cone : box);
      if (d < 0.5) {
        Col c = lerp(hex(0xC8D4FF), hex(0x5060A0), std::clamp((py + 40) / 80.0, 0.0, 1.0));
        cv.blend(x, y, c, std::clamp(0.5 - d, 0.0, 1.0));
      }
    }

  panel(cv, 40, 356, 600, 450, 14, hex(0x141C48), hex(0x080C24), hex(0x6070C0), 0.8);
  const char* help[3] = {"UP / DOWN: CHOOSE A ROW", "LEFT / RIGHT: CHANGE THE VALUE", "ENTER OR ESC: START THE SHOW"};
  for (int k = 0; k < 3; ++k) {
    Lettering t = make_lettering(help[k], 320, 368 + 27 * k, 12, 0.85, 3.5, true, 4);
    draw_glow(cv, t, 1, 3, hex(0x000000), 0.8, 1, 1);
    draw_flat(cv, t, 1.05, k == 2 ? hex(0xFFD890) : hex(0xB8C8F0));
  }

  Picture pic(640, 480);
  quantize(cv, pic, 0, 253, true);
  // Entry 254 is the outline colour of the value labels while this screen
  // is shown; 255 stays the font's face colour.
  pic.set(254, kFontOutline);
  pic.set(255, kFontFace);
  return pic;
}
