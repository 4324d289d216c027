// Transparent pictures grabbed from the draw window and drawn into it.
#pragma once
#include <cstdint>

// A transparent picture: run-length coded, colour 0 not stored.
struct picrec {
  uint8_t kind;   // 4: transparent
  uint8_t flags;
  uint16_t w, h;
  uint16_t reserved1, reserved2;
  uint8_t reserved3, reserved4;
  uint32_t size;  // bytes of data
  void (*draw)(uint8_t* dest, int w, int h, const uint8_t* data);
  uint8_t* data;
};

void GFX_grabpic256trans(picrec* pic, int x, int y, int w, int h);
void GFX_putpic(int x, int y, const picrec* pic);
void GFX_pic256trans(uint8_t* dest, int w, int h, const uint8_t* data);

// The pictures' own report of memory run out (the PCX reader's buffers, a
// grabbed picture), then the run's end for want of memory.
[[noreturn]] void GFX_out_of_memory();
