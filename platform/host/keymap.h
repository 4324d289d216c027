// Translation of SDL key events into the bytes a PC keyboard controller
// delivers at port 0x60 (scan-code set 1): a make code on press, the same
// code with bit 7 set on release, extended keys prefixed with 0xE0.
#pragma once
#include <cstdint>

#include <SDL_scancode.h>

// Writes the bytes for the key's press (or release) into out; returns how
// many (0 for keys a PC keyboard does not have, 1 or 2 otherwise).
int key_bytes(SDL_Scancode key, bool press, uint8_t out[2]);
