// The Intro: two Phong-shaded logos and two rippling pictures, 550 frames
// back to back. QUIRK: it never reads the keyboard, so nothing skips it;
// the show opens with it whole.
#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/mesh.h"
#include "engine/object.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "parts/common.h"
#include "parts/parts.h"

// Vertical projection centre of the rising logo (scene 3). Kept to this
// file: the motion-blur part has an `ay` of its own.
static int32_t ay;

// One frame of a logo: the whole file is one object, Phong-shaded.
static void phong_object(int nverts, int nfaces, const rotation& r, int cy) {
  set_rotation(r);
  Phong_faces(object_pass({0, nverts, 0, nfaces}, {shading::phong}), 320, cy);
}

// Scene 1: the logo of zorbel.1 turning about y and x on black.
static void logo_turning() {
  load_mesh("zorbel.1", {{30, 56}, {26, 48}, {8, 12}, {78, 160}, {16, 24}, {70, 140}, {88, 172}});
  scale_vertices(0, 316, 55.0f);
  orange_ramp();
  VGA_setpalblock(pal, 32, 107);
  phiy = 127;
  timer = 0;
  while (timer++ < 175) {
    GFX_wipearea(0, 0, 640, 480, 0);
    phong_object(316, 612, {.y = phiy, .x = phix, .z = phiz}, 200);
    GFX_show();
    phiy += 2;
    phix += 2;
    // QUIRK: the angle guard. phiy starts odd (127) and would reach 255,
    // which has no table entry; it goes back to 0 there, and afterwards
    // runs even and wraps at 256 with the 8 bits.
    if (phiy == 255) phiy = 0;
  }
}

// Scene 3: the logo of zorbel.2 turning about y and rising over screen3.pcx
// from the bottom edge until it has left at the top.
static void logo_rising() {
  load_mesh("zorbel.2", {{66, 132}, {24, 44}, {82, 164}, {24, 44}, {72, 144}, {16, 28}, {72, 144}, {68, 132}, {40, 76}});
  scale_vertices(0, 464, 40.0f);
  orange_ramp();
  VGA_setpalblock(pal, 32, 107);
  phiy = 127;
  ay = 480;
  // The background uses colours 0 to 31 only; 108 to 255 keep the ripple's.
  load_band("screen3.pcx", 0, 31);
  while (ay > -70) {
    restore_band();
    phong_object(464, 908, {.y = phiy, .x = 0, .z = 0}, ay);
    GFX_show();
    phiy += 2;
    ay -= 2;
    if (phiy == 255) phiy = 0;
  }
}

// Scenes 2 and 4: the picture on a 16 x 16 grid whose points each run round
// a small closed path, neighbours two table steps apart.
static void ripple(const char* picture) {
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 16; ++col) {
      int k = 16 * row + col;
      point[k] = {25 * col - 200, 25 * row - 200, 0};
      // QUIRK: 0, 15, 31, ..., 239: truncated steps of 15.94, so texels 240
      // to 255 of the picture are never shown.
      p[k].u = int32_t(25 * col * 0.6375);
      p[k].v = int32_t(25 * row * 0.6375);
    }
  // The new colours show at once, over the last frame of the scene before.
  load_texture(picture, 0, 255);
  phiz = 0;
  for (int k = 0; k < 256; ++k) point1[k] = point[k];
  point2[0] = {5, -10, 0};
  timer = 0;
  while (timer++ < 50) {
    GFX_wipearea(0, 0, 640, 480, 0);
    Calrotymat(0, roty);
    Calrotxmat(0, rotx);
    for (int k = 0; k < 256; ++k) {
      // 2k + phiz is always even, so angle 255 never comes up.
      Calrotzmat(uint8_t(2 * k + phiz), rotz);
      transform_vertex(point2[0], p1[0]);
      point1[k] = {point[k].x + p1[0].x, point[k].y + p1[0].y, point[k].z};
    }
    Calrotzmat(0, rotz);
    transform_vertices(0, 256);
    for (int row = 0; row < 15; ++row)
      for (int col = 0; col < 15; ++col) {
        int k = 16 * row + col;
        Textureface(p[k], p[k + 1], p[k + 16], p[k + 17], 320, 200, p[k].u, p[k].v, p[k + 1].u, p[k + 1].v,
                    p[k + 16].u, p[k + 16].v, p[k + 17].u, p[k + 17].v, 0);
      }
    GFX_show();
    phiz += 8;
  }
}

void Intro() {
  logo_turning();
  ripple("test.pcx");
  logo_rising();
  ripple("test1.pcx");
}
