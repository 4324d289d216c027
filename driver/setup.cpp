#include "driver/setup.h"

#include "gfx/font.h"
#include "gfx/gfxengin.h"
#include "input/multikey.h"
#include "platform/run/settings.h"

#include <cstdio>

int32_t csd, chg, bs, irq, dma;
sndrec snd;

enum { K_ESC = 1, K_ENTER = 28, K_UP = 72, K_LEFT = 75, K_RIGHT = 77, K_DOWN = 80 };

static const char* const device_label[4] = {"GRAVIS ULTRASOUND", "SB16", "NOSOUND", "SBPRO"};
static const uint8_t device_code[4] = {1, 4, 0, 3};

// The selected row's value and its range.
static int32_t* row_value(int32_t row, int32_t* lo, int32_t* hi) {
  static int32_t* const values[4] = {&csd, &bs, &irq, &dma};
  static const int32_t los[4] = {1, 2, 5, 1}, his[4] = {4, 6, 13, 7};
  *lo = los[row];
  *hi = his[row];
  return values[row];
}

// The choices the screen starts on: the remembered ones (a window's
// settings file), else the defaults.
static void starting_choices() {
  static const int32_t defaults[4] = {1, 2, 5, 1};
  int32_t* const values[4] = {&csd, &bs, &irq, &dma};
  const viewer_settings& s = settings_now();
  for (int row = 0; row < 4; ++row) *values[row] = s.setup[row] >= 0 ? s.setup[row] : defaults[row];
}

// The viewer's choices are remembered when they differ from the start.
static void remember_choices(const int32_t started[4]) {
  int chosen[4] = {int(csd), int(bs), int(irq), int(dma)};
  for (int row = 0; row < 4; ++row)
    if (chosen[row] != started[row]) return settings_setup_chosen(chosen);
}

static void choose() {
  // QUIRK: the setup screen's rules (SetupScreen.ChoicesGiveTheRecord): Escape
  // already down skips the screen with the choices it starts on (the
  // defaults, or a window's remembered ones); Enter is tested at the top of a
  // round and Escape at its bottom, so both accept what is shown (the show
  // always goes on); the selected row is not marked on the screen.
  if (key_table[K_ESC]) return;
  do {
    if (key_table[K_ENTER]) break;
    GFX_copyarea(0, 0, 640, 480, 0, 0, 500);
    // QUIRK: the entry is cleared only when the selection moves, so a held
    // Down at the last row stays set until the key is released.
    if (key_table[K_DOWN] && chg < 3) {
      key_table[K_DOWN] = 0;
      ++chg;
    }
    if (key_table[K_UP] && chg > 0) {
      key_table[K_UP] = 0;
      --chg;
    }
    // QUIRK: Left and Right clear their entry whether or not the value
    // moved; a value at its end stays there, it does not wrap round.
    int32_t lo, hi;
    int32_t* v = row_value(chg, &lo, &hi);
    if (key_table[K_RIGHT]) {
      if (*v < hi) ++*v;
      key_table[K_RIGHT] = 0;
    }
    if (key_table[K_LEFT]) {
      if (*v > lo) --*v;
      key_table[K_LEFT] = 0;
    }
    char text[16];
    puttext(120, 85, device_label[csd - 1]);
    std::snprintf(text, sizeof text, "%d", int(bs * 10 + 200));
    puttext(140, 145, text);
    std::snprintf(text, sizeof text, "%d", int(irq));
    puttext(80, 205, text);
    std::snprintf(text, sizeof text, "%d", int(dma));
    puttext(80, 270, text);
    GFX_show();
  } while (!key_table[K_ESC]);
}

void setup_screen() {
  starting_choices();
  chg = 0;
  const int32_t started[4] = {csd, bs, irq, dma};
  choose();
  remember_choices(started);
}

void fill_snd() {
  // QUIRK: bs is rewritten from the row's step to the port's number, and
  // the port's decimal digits are read as a hexadecimal number: 260 is 0x260.
  bs = bs * 10 + 200;
  uint16_t port = uint16_t(((bs / 100) << 8) | (((bs / 10) % 10) << 4) | (bs % 10));
  uint8_t dev = device_code[csd - 1];
  uint8_t b[14] = {dev, 0, uint8_t(port), uint8_t(port >> 8), uint8_t(irq), uint8_t(dma),
                   uint8_t(csd == 4 ? 44 : 16), 2, 2, 18, 12, 0, 0, 0};
  // QUIRK: byte 6 is 44 for SBPRO and 16 for every other device, NOSOUND too.
  for (int k = 0; k < 14; ++k) snd.bytes[k] = b[k];
}
