/*
 * Turns an SDL scancode into the one or two bytes a PC keyboard sends for it. lookup gives the
 * press code and whether the key needs the 0xE0 prefix; key_bytes adds the release bit and writes
 * the bytes in order. Scancodes name positions, not letters, so the result does not depend on the
 * host's layout.
 */
#include "platform/host/keymap.h"

namespace {
// A code of 0 marks a key with no PC equivalent, so no real key may be given 0 here.
struct entry {
  uint8_t code;
  bool extended;
};

constexpr entry lookup(SDL_Scancode k) {
  // SDL numbers the digit row 1 to 9 and then 0, the same order as the PC codes, so an offset is
  // enough: key 1 gives 0x02 and key 0 gives 0x02 + 9 = 0x0B.
  if (k >= SDL_SCANCODE_1 && k <= SDL_SCANCODE_0) return {uint8_t(0x02 + (k - SDL_SCANCODE_1)), false};
  // F1 to F10 also run without gaps, from 0x3B to 0x44. F11 and F12 do not follow on, since 0x45
  // is Num Lock, so they have their own cases below.
  if (k >= SDL_SCANCODE_F1 && k <= SDL_SCANCODE_F10) return {uint8_t(0x3B + (k - SDL_SCANCODE_F1)), false};
  switch (k) {
    case SDL_SCANCODE_ESCAPE: return {0x01, false};
    case SDL_SCANCODE_MINUS: return {0x0C, false};
    case SDL_SCANCODE_EQUALS: return {0x0D, false};
    case SDL_SCANCODE_BACKSPACE: return {0x0E, false};
    case SDL_SCANCODE_TAB: return {0x0F, false};
    case SDL_SCANCODE_Q: return {0x10, false};
    case SDL_SCANCODE_W: return {0x11, false};
    case SDL_SCANCODE_E: return {0x12, false};
    case SDL_SCANCODE_R: return {0x13, false};
    case SDL_SCANCODE_T: return {0x14, false};
    case SDL_SCANCODE_Y: return {0x15, false};
    case SDL_SCANCODE_U: return {0x16, false};
    case SDL_SCANCODE_I: return {0x17, false};
    case SDL_SCANCODE_O: return {0x18, false};
    case SDL_SCANCODE_P: return {0x19, false};
    case SDL_SCANCODE_LEFTBRACKET: return {0x1A, false};
    case SDL_SCANCODE_RIGHTBRACKET: return {0x1B, false};
    case SDL_SCANCODE_RETURN: return {0x1C, false};
    case SDL_SCANCODE_LCTRL: return {0x1D, false};
    case SDL_SCANCODE_A: return {0x1E, false};
    case SDL_SCANCODE_S: return {0x1F, false};
    case SDL_SCANCODE_D: return {0x20, false};
    case SDL_SCANCODE_F: return {0x21, false};
    case SDL_SCANCODE_G: return {0x22, false};
    case SDL_SCANCODE_H: return {0x23, false};
    case SDL_SCANCODE_J: return {0x24, false};
    case SDL_SCANCODE_K: return {0x25, false};
    case SDL_SCANCODE_L: return {0x26, false};
    case SDL_SCANCODE_SEMICOLON: return {0x27, false};
    case SDL_SCANCODE_APOSTROPHE: return {0x28, false};
    case SDL_SCANCODE_GRAVE: return {0x29, false};
    case SDL_SCANCODE_LSHIFT: return {0x2A, false};
    case SDL_SCANCODE_BACKSLASH: return {0x2B, false};
    case SDL_SCANCODE_Z: return {0x2C, false};
    case SDL_SCANCODE_X: return {0x2D, false};
    case SDL_SCANCODE_C: return {0x2E, false};
    case SDL_SCANCODE_V: return {0x2F, false};
    case SDL_SCANCODE_B: return {0x30, false};
    case SDL_SCANCODE_N: return {0x31, false};
    case SDL_SCANCODE_M: return {0x32, false};
    case SDL_SCANCODE_COMMA: return {0x33, false};
    case SDL_SCANCODE_PERIOD: return {0x34, false};
    case SDL_SCANCODE_SLASH: return {0x35, false};
    case SDL_SCANCODE_RSHIFT: return {0x36, false};
    case SDL_SCANCODE_KP_MULTIPLY: return {0x37, false};
    case SDL_SCANCODE_LALT: return {0x38, false};
    case SDL_SCANCODE_SPACE: return {0x39, false};
    case SDL_SCANCODE_CAPSLOCK: return {0x3A, false};
    case SDL_SCANCODE_NUMLOCKCLEAR: return {0x45, false};
    case SDL_SCANCODE_SCROLLLOCK: return {0x46, false};
    // The keypad digits share their codes with the grey navigation keys: keypad 7 and Home are
    // both 0x47, and only the extended flag tells them apart.
    case SDL_SCANCODE_KP_7: return {0x47, false};
    case SDL_SCANCODE_KP_8: return {0x48, false};
    case SDL_SCANCODE_KP_9: return {0x49, false};
    case SDL_SCANCODE_KP_MINUS: return {0x4A, false};
    case SDL_SCANCODE_KP_4: return {0x4B, false};
    case SDL_SCANCODE_KP_5: return {0x4C, false};
    case SDL_SCANCODE_KP_6: return {0x4D, false};
    case SDL_SCANCODE_KP_PLUS: return {0x4E, false};
    case SDL_SCANCODE_KP_1: return {0x4F, false};
    case SDL_SCANCODE_KP_2: return {0x50, false};
    case SDL_SCANCODE_KP_3: return {0x51, false};
    case SDL_SCANCODE_KP_0: return {0x52, false};
    case SDL_SCANCODE_KP_PERIOD: return {0x53, false};
    case SDL_SCANCODE_F11: return {0x57, false};
    case SDL_SCANCODE_F12: return {0x58, false};
    // The grey keys send the code of their keypad twin behind the prefix.
    case SDL_SCANCODE_KP_ENTER: return {0x1C, true};
    case SDL_SCANCODE_RCTRL: return {0x1D, true};
    case SDL_SCANCODE_KP_DIVIDE: return {0x35, true};
    case SDL_SCANCODE_RALT: return {0x38, true};
    case SDL_SCANCODE_HOME: return {0x47, true};
    case SDL_SCANCODE_UP: return {0x48, true};
    case SDL_SCANCODE_PAGEUP: return {0x49, true};
    case SDL_SCANCODE_LEFT: return {0x4B, true};
    case SDL_SCANCODE_RIGHT: return {0x4D, true};
    case SDL_SCANCODE_END: return {0x4F, true};
    case SDL_SCANCODE_DOWN: return {0x50, true};
    case SDL_SCANCODE_PAGEDOWN: return {0x51, true};
    case SDL_SCANCODE_INSERT: return {0x52, true};
    case SDL_SCANCODE_DELETE: return {0x53, true};
    default: return {0, false};
  }
}
}  // namespace

// Returns the number of bytes written. The caller must provide room for two; when the result is 0,
// out is left untouched.
int key_bytes(SDL_Scancode key, bool press, uint8_t out[2]) {
  entry e = lookup(key);
  if (!e.code) return 0;
  // A release is the press code with bit 7 set: Escape gives 0x01 when pressed and 0x81 when let
  // go.
  uint8_t code = press ? e.code : uint8_t(e.code | 0x80);
  if (!e.extended) {
    out[0] = code;
    return 1;
  }
  // The prefix goes first and stays the same for press and release: Up sends E0 48, then E0 C8.
  out[0] = 0xE0;
  out[1] = code;
  return 2;
}
