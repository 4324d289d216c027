// Display mode: VESA mode set-up and restore, the banked presentation of
// the view window, and the report of set-up failures.
#pragma once
#include <cstdint>

// Bank state read by the presentation routine.
extern uint32_t vesa_bytes_per_line;
extern uint8_t vesa_bank_shift;
extern uint8_t vesa_window_nr;  // 0 window A, 1 window B
extern uint8_t vesa_cur_bank;

int VGA_screeninit(uint16_t mode);
void VGA_screendeinit();
void VGA_handle_error(int code);
// The presentation routine installed by GFX_init.
void VGA_show_viewp();
