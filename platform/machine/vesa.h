// The emulated VESA adapter: a small video BIOS whose controller and mode
// information blocks are plain data, a video memory, and the banked 64 KB
// window at 0xA0000 through which programs write into it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/machine/regs.h"

struct vesa_adapter_config {
  char signature[5] = {'V', 'E', 'S', 'A', 0};
  uint16_t granularity_kb = 64;   // mode info offset 4
  uint8_t win_a_attr = 0x07;      // exists, readable, writable
  uint8_t win_b_attr = 0x00;      // absent
  uint16_t bytes_per_line = 640;  // mode info offset 16
  uint32_t memory_kb = 1024;
};

// Reset the adapter to a configuration (tests use other adapters).
void vesa_configure(const vesa_adapter_config& cfg);
const vesa_adapter_config& vesa_config();

// Video memory and what has been done to the adapter so far.
struct vesa_state {
  std::vector<uint8_t> vram;
  uint16_t window_pos[2] = {0, 0};  // in granularity units
  uint16_t vesa_mode = 0;           // 0 while in a BIOS text mode
  uint8_t bios_mode = 3;            // current BIOS video mode
};
vesa_state& vesa();

// The video BIOS (int 10h), reached through dpmi_simulate_rm_int; buf is
// the caller's block at ES:DI, which the information calls fill.
void vesa_int10(rmregs* r, uint8_t* buf);
// Host pointer of the bank window (physical 0xA0000): video memory at the
// writable window's position.
uint8_t* vesa_window();
// The 640 x 480 frame as shown (top-left of video memory, one scan line per
// row), gathered into a contiguous buffer when the scan line is wider.
const uint8_t* vesa_frame();
// Who is told when the video BIOS enters (true) or leaves (false) the VESA
// mode: the run opens or closes the window. Null: nobody.
void vesa_on_mode_change(void (*changed)(bool graphics));
