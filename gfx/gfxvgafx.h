// The VGA colour registers and the shared palette.
#pragma once
#include <cstdint>

// 256 entries of red, green, blue, 0 to 63 each.
extern uint8_t pal[768];

void VGA_setpalblock(const uint8_t* pal, int first, int last);
