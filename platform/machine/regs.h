// The real-mode register record of DPMI function 0300h (simulate real-mode
// interrupt), field for field: what the program hands to the BIOS.
#pragma once
#include <cstdint>

struct rmregs {
  uint32_t edi, esi, ebp, reserved, ebx, edx, ecx, eax;
  uint16_t flags, es, ds, fs, gs, ip, cs, sp, ss;
};
