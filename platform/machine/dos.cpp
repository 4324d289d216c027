#include "platform/machine/dos.h"

#include "platform/machine/vesa.h"

#include <cstddef>
#include <vector>

// ---- conventional memory ----------------------------------------------------
// The first megabyte, as a real-mode program sees it. The bank window at
// 0xA0000 is not backed by this array: dos_linear maps it to the adapter.
static uint8_t conventional[0xA0000];
static bool alloc_fails = false;
// Blocks are handed out from 0x10000 on in 16-byte paragraphs; one block at a
// time is all the show ever needs, so a single bump region is enough.
static constexpr uint32_t conv_base = 0x10000;
static uint32_t conv_next = conv_base;
static int conv_live = 0;

bool dpmi_alloc_dos(uint16_t paragraphs, uint16_t* segment, uint16_t* selector) {
  uint32_t bytes = uint32_t(paragraphs) * 16;
  if (alloc_fails || conv_next + bytes > sizeof conventional) return false;
  *segment = uint16_t(conv_next >> 4);
  *selector = uint16_t(0x100 + conv_live);
  conv_next += bytes;
  ++conv_live;
  return true;
}

void dpmi_free_dos(uint16_t) {
  if (conv_live > 0 && --conv_live == 0) conv_next = conv_base;
}

void dpmi_set_alloc_fails(bool fails) { alloc_fails = fails; }

uint8_t* dos_linear(uint32_t address) {
  if (address >= 0xA0000 && address < 0xB0000) return vesa_window() + (address - 0xA0000);
  if (address < sizeof conventional) return conventional + address;
  return nullptr;
}

void dpmi_simulate_rm_int(uint8_t intno, rmregs* regs) {
  // The video BIOS's information calls write to the block at ES:DI.
  if (intno == 0x10) vesa_int10(regs, dos_linear(uint32_t(regs->es) * 16 + (regs->edi & 0xFFFF)));
}

// ---- interrupt vectors ------------------------------------------------------
// Offsets are indices into a table of routines; the selector is fixed.
static constexpr uint32_t code_sel = 0x0008;
static std::vector<isr_t> routines{nullptr};
static uint32_t vec_sel[256], vec_off[256];

uint32_t dos_code_selector() { return code_sel; }

uint32_t dos_isr_offset(isr_t routine) {
  for (size_t i = 1; i < routines.size(); ++i)
    if (routines[i] == routine) return uint32_t(i);
  routines.push_back(routine);
  return uint32_t(routines.size() - 1);
}

void dos_getvect(uint8_t intno, uint32_t* sel, uint32_t* off) {
  *sel = vec_sel[intno];
  *off = vec_off[intno];
}

void dos_setvect(uint8_t intno, uint32_t sel, uint32_t off) {
  vec_sel[intno] = sel;
  vec_off[intno] = off;
}

void dos_raise(uint8_t intno) {
  uint32_t off = vec_off[intno];
  if (vec_sel[intno] == code_sel && off > 0 && off < routines.size() && routines[off]) routines[off]();
  // With no handler of the program installed the byte goes to the system's
  // own keyboard handler, which the show never reads from.
}

// ---- ports ------------------------------------------------------------------
static uint8_t dac[768];
static uint8_t dac_index = 0, dac_component = 0;
static uint8_t kbd_data = 0, kbd_ctrl = 0;

void outp(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C8:
      dac_index = value;
      dac_component = 0;
      break;
    case 0x3C9:
      dac[dac_index * 3 + dac_component] = value & 63;
      if (++dac_component == 3) {
        dac_component = 0;
        ++dac_index;  // wraps from 255 to 0 like the hardware
      }
      break;
    case 0x61:
      kbd_ctrl = value;
      break;
    default:  // 0x20 (end of interrupt) and anything else: accepted, no effect
      break;
  }
}

uint8_t inp(uint16_t port) {
  switch (port) {
    case 0x60: return kbd_data;
    case 0x61: return kbd_ctrl;
    default: return 0xFF;
  }
}

const uint8_t* dac_state() { return dac; }

void kbd_deliver(uint8_t byte) {
  kbd_data = byte;
  dos_raise(9);
}

std::vector<dos_state_range> dos_state_ranges() {
  return {{conventional, sizeof conventional}, {&conv_next, sizeof conv_next},  {&conv_live, sizeof conv_live},
          {vec_sel, sizeof vec_sel},           {vec_off, sizeof vec_off},       {dac, sizeof dac},
          {&dac_index, sizeof dac_index},      {&dac_component, sizeof dac_component},
          {&kbd_data, sizeof kbd_data},        {&kbd_ctrl, sizeof kbd_ctrl}};
}
