// Stand-ins for the DOS, DPMI and BIOS services the show was written against.
// Everything here is emulated in ordinary memory: conventional memory, the
// real-mode interrupt service (only the video BIOS lives there), the
// protected-mode interrupt vectors and the I/O ports the show touches. Pure
// state in this process: nothing here reaches the host system.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/machine/regs.h"

// ---- conventional memory and DPMI -----------------------------------------
// DPMI 0100h: allocate paragraphs of conventional memory. Returns false when
// the request cannot be met; otherwise the real-mode segment and a selector.
bool dpmi_alloc_dos(uint16_t paragraphs, uint16_t* segment, uint16_t* selector);
// DPMI 0101h.
void dpmi_free_dos(uint16_t selector);
// DPMI 0300h: run a real-mode software interrupt with the given registers.
void dpmi_simulate_rm_int(uint8_t intno, rmregs* regs);
// A linear address of the first megabyte (conventional memory, 0xA0000 bank
// window) as a host pointer.
uint8_t* dos_linear(uint32_t address);
// Test hook: make the next conventional-memory allocations fail.
void dpmi_set_alloc_fails(bool fails);

// ---- protected-mode interrupt vectors (int 21h, functions 35h and 25h) -----
using isr_t = void (*)();
void dos_getvect(uint8_t intno, uint32_t* sel, uint32_t* off);
void dos_setvect(uint8_t intno, uint32_t sel, uint32_t off);
// The selector and offset under which a routine of the program is installed.
uint32_t dos_code_selector();
uint32_t dos_isr_offset(isr_t routine);
// Raise a hardware interrupt: call whatever routine its vector holds.
void dos_raise(uint8_t intno);

// ---- I/O ports: VGA DAC (0x3C8, 0x3C9), keyboard (0x60, 0x61), PIC (0x20) ---
void outp(uint16_t port, uint8_t value);
uint8_t inp(uint16_t port);
// The DAC's 256 entries of red, green, blue, 6 bits each (what the screen shows).
const uint8_t* dac_state();
// Keyboard controller: a byte arrives at port 0x60 and IRQ 1 (int 9) fires.
void kbd_deliver(uint8_t byte);

// ---- the machine's state ----------------------------------------------------
// Every byte range of the machine's state that changes while a program runs
// (conventional memory and its blocks, the vectors, the DAC, the keyboard
// controller), for a copy to go back to. The adapter's is vesa().
struct dos_state_range {
  void* at;
  size_t bytes;
};
std::vector<dos_state_range> dos_state_ranges();
