/*
 * Brings the globals the parts work from to a fixed starting point for each in-process test. The
 * file check and the start-up tables run once per program, while pages, angles, light and counters
 * are set again for each part_run. The recorder is attached last, so set-up that stops early
 * leaves nothing to detach.
 */
#include "tests/parts/harness.h"

#include "driver/demo.h"
#include "engine/fill.h"
#include "engine/i32math.h"
#include "engine/pipeline.h"
#include "gfx/font.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvesa.h"
#include "input/multikey.h"
#include "tests/support/files.h"
#include "tests/support/show.h"

namespace parttest {

namespace {

// What the parts read from the extraction directory.
const char* const needed[] = {"zorbel.1", "zorbel.2",    "zorbel.3",    "zorbel.4",    "zorbel.5",  "zorbel.6",
                              "zorbel.7", "zorbel.8",    "zorbel.9",    "test.pcx",    "test1.pcx", "title.pcx",
                              "tex.pcx",  "tex1.pcx",    "tex2.pcx",    "tex3.pcx",    "bump.pcx",  "screen3.pcx",
                              "screen4.pcx", "screen5.pcx"};

bool data_complete() {
  static const bool complete = [] {
    // A false result is kept too: later calls don't look for the files again.
    if (!support::have_data()) return false;
    for (const char* f : needed)
      if (!support::exists(support::extracted_data() + "/" + f)) return false;
    // The tables the driver computes once at start-up.
    fill_startup_tables();
    font_setcodes();
    Calcsinus(SinTab, CosTab);
    return true;
  }();
  return complete;
}

}  // namespace

part_run::part_run(bool escape) : in_data(QUILLON_DATA), data_dir(dir), escape_key(key_table[1]) {
  // ready stays false here, and START's assertion then ends the test before its part runs.
  if (!in_data.ok || !data_complete()) return;
  dir = support::extracted_data() + "/";
  GFX_init(640, 1020, 0, 0);
  VGA_screeninit(0x101);
  font_build();
  GFX_wipepage(0);
  GFX_setdrawpage(0, 0, 0);
  GFX_setviewpage(0, 0, 0);
  phix = phiy = phiz = phix1 = phiy1 = phiz1 = 0;
  Normierevektor(-65536, -65536, 327680, &light);
  timer = 0;
  pos = pos1 = 0;
  key_table[1] = escape;
  add_sink(&rec);
  ready = true;
}

part_run::~part_run() {
  // Members are destroyed after this body, so rec still exists while it is detached.
  if (ready) remove_sink(&rec);
}

}  // namespace parttest
