/*
 * Sets a VESA display mode through simulated real-mode interrupt 0x10 and copies the view window
 * to video memory through the 64 KB window at 0xA0000. VGA_screeninit has to return 0 before
 * VGA_show_viewp runs, because it fills the shared bank state and line length the copy relies on.
 * A non-zero result is meant for VGA_handle_error, which restores the earlier mode, prints a
 * message and ends the program.
 */
#include "gfx/gfxvesa.h"

#include "gfx/gfxengin.h"
#include "platform/machine/dos.h"
#include "platform/run/exit.h"

#include <cstdio>
#include <cstring>

uint32_t vesa_bytes_per_line;
uint8_t vesa_bank_shift;
uint8_t vesa_window_nr;
uint8_t vesa_cur_bank;

static uint16_t saved_vesa_mode;
// Starts as text mode 3, so a restore before VGA_screeninit still has a valid mode to set.
static uint8_t saved_bios_mode = 3;

// The show area of the presentation: offset into video memory and size.
static const uint32_t show_offset = 0;
static const uint32_t show_width = 640;
static const uint32_t show_height = 480;

static uint16_t word_at(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

static void set_window(uint8_t window, uint16_t position) {
  rmregs r{};
  r.eax = 0x4F05;
  r.ebx = window;  // BH = 0: set position
  r.edx = position;
  dpmi_simulate_rm_int(0x10, &r);
}

int VGA_screeninit(uint16_t mode) {
  saved_vesa_mode = mode;
  rmregs r{};
  r.eax = 0x0F00;
  dpmi_simulate_rm_int(0x10, &r);
  // The cast keeps AL, the current mode; AH holds the column count.
  saved_bios_mode = uint8_t(r.eax);

  uint16_t seg, sel;
  if (!dpmi_alloc_dos(32, &seg, &sel)) return 4;
  uint8_t* block = dos_linear(uint32_t(seg) * 16);

  std::memset(&r, 0, sizeof r);
  r.eax = 0x4F00;
  r.es = seg;
  r.edi = 0;
  r.ss = seg;
  // The real-mode stack shares the block with the answer: it grows down from offset 0x200 while
  // the data is written from offset 0.
  r.sp = 0x200;
  dpmi_simulate_rm_int(0x10, &r);
  if (std::memcmp(block, "VESA", 4) != 0) {
    dpmi_free_dos(sel);
    return 1;
  }

  std::memset(&r, 0, sizeof r);
  r.eax = 0x4F01;
  r.ecx = mode;
  r.es = seg;
  r.edi = 0;
  r.ss = seg;
  r.sp = 0x200;
  dpmi_simulate_rm_int(0x10, &r);

  uint16_t gran = word_at(block + 4);
  int bit = -1;
  // Granularity is in KB and must be a power of two from 1 to 64; zero or anything else ends in
  // code 3. With 4 KB, bit is 2 and the shift 4, so 64 KB bank 3 becomes window position 48.
  for (int b = 0; b <= 6; ++b)
    if (gran == (1u << b)) bit = b;
  if (bit < 0) {
    dpmi_free_dos(sel);
    return 3;
  }
  vesa_bank_shift = uint8_t(6 - bit);
  vesa_bytes_per_line = word_at(block + 16);
  vesa_cur_bank = 0;
  // Bit 0 means the window exists, bit 2 that it can be written; window A is preferred.
  if ((block[2] & 5) == 5) vesa_window_nr = 0;
  else if ((block[3] & 5) == 5) vesa_window_nr = 1;
  else {
    dpmi_free_dos(sel);
    return 3;
  }
  dpmi_free_dos(sel);

  std::memset(&r, 0, sizeof r);
  r.eax = 0x4F02;
  r.ebx = saved_vesa_mode;
  dpmi_simulate_rm_int(0x10, &r);
  // Brings the hardware in line with vesa_cur_bank = 0, since the presentation switches only when
  // the bank differs.
  set_window(vesa_window_nr, 0);
  return 0;
}

void VGA_screendeinit() {
  rmregs r{};
  r.eax = saved_bios_mode;  // AH = 0: set mode
  dpmi_simulate_rm_int(0x10, &r);
}

void VGA_handle_error(int code) {
  if (code == 0) return;
  const char* text;
  switch (code) {
    case 1: text = "no VESA bios found"; break;
    case 2: text = "VESA bios does not support this mode"; break;
    case 3: text = "can't handle this VESA bios"; break;
    // QUIRK: "enviroment" so spelled (Texts.EveryMessageLetterForLetter).
    case 4: text = "VESA protect mode enviroment error"; break;
    default: text = "unknown error"; break;
  }
  VGA_screendeinit();
  std::printf("\nVGA: %s\n", text);
  sys_exit(1);
}

void VGA_show_viewp() {
  const uint8_t* src;
  int32_t stride;
  if (viewpage_nr == 1) {
    src = viewp1_adr;
    stride = viewp1_xsize;
  } else if (viewpage_nr == 2) {
    src = viewp2_adr;
    stride = viewp2_xsize;
  } else {
    src = viewp0_adr;
    stride = viewp0_xsize;
  }
  if (!src) return;
  uint32_t offset = show_offset;
  uint8_t* window = dos_linear(0xA0000);
  for (uint32_t row = 0; row < show_height; ++row) {
    uint8_t bank = uint8_t(offset >> 16);
    uint32_t at = offset & 0xFFFF;
    if (bank != vesa_cur_bank) {
      vesa_cur_bank = bank;
      set_window(vesa_window_nr, uint16_t(bank << vesa_bank_shift));
      window = dos_linear(0xA0000);
    }
    if (show_width <= 65536 - at) {
      // Rows that follow each other without a gap on both sides (the page as
      // wide as the show area and the scan line) and fit into this bank are
      // one block: the same bytes as row by row.
      uint32_t rows = 1;
      if (uint32_t(stride) == show_width && vesa_bytes_per_line == show_width) {
        // Counts the whole rows left in this bank: at = 0 gives 64896 / 640 + 1 = 102.
        rows = (65536 - at - show_width) / show_width + 1;
        if (rows > show_height - row) rows = show_height - row;
      }
      std::memcpy(window + at, src, size_t(rows) * show_width);
      // Advances by rows - 1 only; the end of the loop body and ++row add the last row.
      src += intptr_t(rows - 1) * stride;
      offset += (rows - 1) * vesa_bytes_per_line;
      row += rows - 1;
    } else {
      // This row straddles two banks: at offset 65280, 256 bytes end bank 0 and 384 open bank 1.
      // Keeping vesa_cur_bank current spares the next row a second switch.
      uint32_t first = 65536 - at;
      std::memcpy(window + at, src, first);
      ++vesa_cur_bank;
      set_window(vesa_window_nr, uint16_t(vesa_cur_bank << vesa_bank_shift));
      window = dos_linear(0xA0000);
      std::memcpy(window, src + first, show_width - first);
    }
    src += stride;
    offset += vesa_bytes_per_line;
  }
}
