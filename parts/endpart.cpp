// The closing credits: 74 text rows scroll up over screen5.pcx, one pixel
// per frame, 34 pixels apart. QUIRK: rows are drawn whole even where they
// stick out of the view window (it starts at page row 25), into page rows
// that are never presented; nothing clips them.
#include "gfx/font.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "gfx/pcx.h"
#include "input/multikey.h"
#include "parts/common.h"
#include "parts/partcalc.h"
#include "parts/parts.h"
#include "platform/run/datadir.h"

namespace {
// The five name rows: the show credits what it is built from.
constexpr const char* name1 = "   THE QUILLON TEAM";
constexpr const char* name2 = "   THE DATA GENERATOR";
constexpr const char* name3 = "   PLASMA AND NOISE";
constexpr const char* name4 = "   TRIGONOMETRY";
constexpr const char* name5 = "   LIBOPENMPT";
}  // namespace

const char* const credit_text[credit_rows] = {
    "    IT WAS",
    "   QUILLON",
    "BROUGHT TO YOU BY",
    "   VELDRANE",
    "    FOR  THE",
    "    LINUX PORT",
    "CREDITS",
    "CODE AND DESIGN",
    name1,
    name2,
    "GRAPHICS",
    name1,
    name3,
    "3D-OBJECTS",
    name1,
    name2,
    name4,
    "TRACK AND KEYFRAME",
    name5,
    "TEXTURES",
    name1,
    name3,
    name4,
    "BACKGROUND DESIGN",
    name3,
    "SPECIAL GUEST MUSICAN",  // QUIRK: the credits' own spelling
    "  ",
    "SPECIAL GUEST DESIGN",
    name1,
    "GREETINGS IN ALPHABETIC ORDER",
    // From Z down to A; a letter without a greeting stands alone.
    "Z",
    "YOU - THE VIEWER",
    "X",
    "W",
    "VALGRIND",
    "U",
    "T",
    "SVGA",
    "SOUND BLASTER",
    "SDL",
    "R",
    "Q",
    "PYTHON",
    "PKG-CONFIG",
    "PILLOW",
    "OPENMPT",
    "NPROC",
    "MUSIC TRACKERS",
    "MS-DOS",
    "MPG123",
    "MODPLUG",
    "MIT-SHM",
    "MESA",
    "MEMCHECK",
    "MAKE",
    "LINUX AND LIBOPENMPT",
    "KEYFRAME ARTISTS",
    "KEYBOARD TESTERS",
    "KERNEL MAINTAINERS",
    "JSON",
    "I",
    "HACKERS EVERYWHERE",
    "GCC / GDB / GOOGLETEST",
    "FFMPEG",
    "EMULATOR AUTHORS",
    "DPMI",
    "DEBIAN",
    "CMAKE",
    "BASH",
    "ARJ",
    "ALSA",
    "THANKS FOR WATCHING THIS DEMO",
    " ",
    "VELDRANE PRODUCTION",
};

void credits_start(credits& c) {
  for (int32_t& y : c.ypos) y = 505;
  c.first = 0;
  c.last = 0;
}

void credits_pass(credits& c, const std::function<void(int, int32_t)>& draw) {
  // last can grow inside the pass; the row that enters moves at once.
  for (int r = c.first; r <= c.last; ++r) {
    if (c.ypos[r] <= 500) draw(r, c.ypos[r]);
    c.ypos[r] -= 1;
    if (c.ypos[r] == 470 && c.last < credit_rows - 1) c.last += 1;
    if (c.ypos[r] <= 0) c.first += 1;
  }
}

void EndPart() {
  GFX_setdrawpage(0, 0, 540);
  GFX_loadpcx(build_fname("screen5.pcx"), pal);
  VGA_setpalblock(pal, 0, 252);
  GFX_setdrawpage(0, 0, 0);
  GFX_setviewpage(0, 0, 25);

  static credits c;
  credits_start(c);
  const auto draw = [](int r, int32_t y) { puttext(1, y, credit_text[r]); };
  while (c.ypos[credit_rows - 1] > 0) {
    if (key_table[key_escape] != 0) return;
    GFX_copyarea(0, 25, 640, 480, 0, 0, 540);
    credits_pass(c, draw);
    GFX_show();
  }
}
