// The key state table fed by the emulated keyboard controller, and the
// translation of SDL key events into scan-code bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "input/multikey.h"
#include "platform/machine/dos.h"
#include "platform/host/keymap.h"

#include <SDL_keyboard.h>

namespace {

// Drives the emulated keyboard from SDL scancodes: key_bytes writes up to two bytes into b and
// returns how many, and kbd_deliver passes them on in order, prefix first. The fixture's tests
// then read the outcome in key_table, which is indexed by the scan code without its top bit. That
// table is global, so state left by one test would reach the next.
void send(SDL_Scancode k, bool press) {
  uint8_t b[2];
  int n = key_bytes(k, press, b);
  for (int i = 0; i < n; ++i) kbd_deliver(b[i]);
}

struct Keys : testing::Test {
  void SetUp() override {
    init_multikey();
    // Clears keys left down by an earlier test, since installing the handler is not relied on to
    // do it.
    std::memset(key_table, 0, sizeof key_table);
  }
  void TearDown() override { deinit_multikey(); }
};

// A release repeats the press code with bit 7 set, 0x4D becoming 0xCD, while the 0xE0 prefix stays
// the same.
TEST(KeyMap, SetOneBytes) {
  struct {
    SDL_Scancode key;
    std::vector<uint8_t> press, release;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
      {SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
      {SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
      {SDL_SCANCODE_RIGHT, {0xE0, 0x4D}, {0xE0, 0xCD}},
      {SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
      {SDL_SCANCODE_KP_4, {0x4B}, {0xCB}},
      {SDL_SCANCODE_KP_2, {0x50}, {0xD0}},
      {SDL_SCANCODE_A, {0x1E}, {0x9E}},
  };
  for (auto& c : cases) {
    uint8_t b[2];
    int n = key_bytes(c.key, true, b);
    EXPECT_EQ(std::vector<uint8_t>(b, b + n), c.press) << SDL_GetScancodeName(c.key);
    n = key_bytes(c.key, false, b);
    EXPECT_EQ(std::vector<uint8_t>(b, b + n), c.release) << SDL_GetScancodeName(c.key);
  }
  // A key without a translation yields zero bytes, so send would deliver nothing for it.
  uint8_t b[2];
  EXPECT_EQ(key_bytes(SDL_SCANCODE_AUDIOPLAY, true, b), 0);
}

TEST_F(Keys, EscapePressAndRelease) {
  send(SDL_SCANCODE_ESCAPE, true);
  EXPECT_EQ(key_table[1], 1);
  send(SDL_SCANCODE_ESCAPE, false);
  EXPECT_EQ(key_table[1], 0);
}

TEST_F(Keys, GreyArrowActsLikeTheKeypadArrow) {
  send(SDL_SCANCODE_RIGHT, true);
  EXPECT_EQ(key_table[77], 1);
  send(SDL_SCANCODE_RIGHT, false);
  EXPECT_EQ(key_table[77], 0);
  // 0xE0 has bit 7 set, so it reads as a release of 0xE0 & 0x7F = 0x60.
  EXPECT_EQ(key_table[0x60], 0);  // the prefix byte clears its own entry
  send(SDL_SCANCODE_KP_6, true);
  EXPECT_EQ(key_table[77], 1);
}

TEST_F(Keys, TwoKeysHeldAndRepeat) {
  send(SDL_SCANCODE_UP, true);
  send(SDL_SCANCODE_LEFT, true);
  EXPECT_EQ(key_table[72], 1);
  EXPECT_EQ(key_table[75], 1);
  send(SDL_SCANCODE_UP, false);
  EXPECT_EQ(key_table[72], 0);
  EXPECT_EQ(key_table[75], 1);
  // The program clears an entry; the keyboard's repeat sets it again.
  key_table[75] = 0;
  // A repeat is a second press with no release between.
  send(SDL_SCANCODE_LEFT, true);
  EXPECT_EQ(key_table[75], 1);
}

TEST(KeyHandler, RemovedHandlerNoLongerFeedsTheTable) {
  uint32_t sel, off;
  // Vector 9 is the keyboard interrupt; deinit_multikey must put back the handler found here.
  dos_getvect(9, &sel, &off);
  init_multikey();
  deinit_multikey();
  uint32_t sel2, off2;
  dos_getvect(9, &sel2, &off2);
  EXPECT_EQ(sel, sel2);
  EXPECT_EQ(off, off2);
  key_table[1] = 0;
  kbd_deliver(0x01);
  EXPECT_EQ(key_table[1], 0);
}

}  // namespace
