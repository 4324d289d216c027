/*
 * Emulates a banked video adapter on file-wide state: one configuration, one state and one
 * optional listener. The interrupt handler changes mode and window positions, vesa_window turns a
 * position into a pointer into video memory, and vesa_frame reads the picture back out. The state
 * is built on first use or by vesa_configure, which discards memory, mode and positions without
 * telling the listener.
 */
#include "platform/machine/vesa.h"

#include <cstring>

static vesa_adapter_config config;
static vesa_state state;
static std::vector<uint8_t> frame_copy;
static void (*mode_changed)(bool graphics) = nullptr;

void vesa_on_mode_change(void (*changed)(bool graphics)) { mode_changed = changed; }

static void tell_mode(bool graphics) {
  if (mode_changed) mode_changed(graphics);
}

static void reset() {
  state = vesa_state{};
  // Slack of one window behind the last byte, so a window placed on the last
  // bank never points outside the memory.
  state.vram.assign(size_t(config.memory_kb) * 1024 + 65536, 0);
}

void vesa_configure(const vesa_adapter_config& cfg) {
  config = cfg;
  reset();
}

const vesa_adapter_config& vesa_config() { return config; }

vesa_state& vesa() {
  // Even with memory_kb 0 the 65536 bytes of slack keep vram non-empty, so a reset adapter is not
  // reset again here.
  if (state.vram.empty()) reset();
  return state;
}

static void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// Both bits of mask 5, exists and writable, must be set: attributes 0x03 for A and 0x05 for B pick
// index 1. With neither writable, A is used.
static int write_window() {
  if ((config.win_a_attr & 5) == 5) return 0;
  if ((config.win_b_attr & 5) == 5) return 1;
  return 0;
}

uint8_t* vesa_window() {
  vesa_state& s = vesa();
  size_t off = size_t(s.window_pos[write_window()]) * config.granularity_kb * 1024;
  // With 1024 KB, position 20 at 64 KB granularity gives 1310720, cut to 1048576, where the slack
  // begins.
  if (off > s.vram.size() - 65536) off = s.vram.size() - 65536;
  return s.vram.data() + off;
}

const uint8_t* vesa_frame() {
  vesa_state& s = vesa();
  if (config.bytes_per_line == 640) return s.vram.data();
  frame_copy.resize(640 * 480);
  for (int y = 0; y < 480; ++y) {
    size_t src = size_t(y) * config.bytes_per_line;
    if (src + 640 <= s.vram.size()) std::memcpy(&frame_copy[y * 640], &s.vram[src], 640);
  }
  return frame_copy.data();
}

void vesa_int10(rmregs* r, uint8_t* buf) {
  vesa_state& s = vesa();
  uint16_t ax = uint16_t(r->eax);
  uint8_t ah = uint8_t(ax >> 8);
  if (ah == 0x0F) {  // get video mode: AL = mode, AH = columns
    // The upper half of EAX survives; in mode 3 the lower half becomes 0x5003.
    r->eax = (r->eax & 0xFFFF0000u) | (80u << 8) | s.bios_mode;
    return;
  }
  if (ah == 0x00) {  // set BIOS video mode: leaves the VESA mode
    s.bios_mode = uint8_t(ax);
    // Setting a text mode again stays silent, since vesa_mode is already 0.
    if (s.vesa_mode) {
      s.vesa_mode = 0;
      tell_mode(false);
    }
    return;
  }
  if (ah != 0x4F) return;
  switch (uint8_t(ax)) {
    case 0x00: {  // controller information
      std::memset(buf, 0, 512);
      std::memcpy(buf, config.signature, 4);
      put16(buf + 4, 0x0102);
      put16(buf + 18, uint16_t(config.memory_kb / 64));
      r->eax = 0x004F;
      break;
    }
    case 0x01: {  // mode information
      std::memset(buf, 0, 256);
      put16(buf + 0, 0x009B);
      buf[2] = config.win_a_attr;
      buf[3] = config.win_b_attr;
      put16(buf + 4, config.granularity_kb);
      put16(buf + 6, 64);
      put16(buf + 8, 0xA000);
      put16(buf + 10, 0xA000);
      put16(buf + 16, config.bytes_per_line);
      put16(buf + 18, 640);
      put16(buf + 20, 480);
      buf[25] = 8;
      r->eax = 0x004F;
      break;
    }
    case 0x02: {  // set mode
      // The mask drops the top two bits of BX, so 0x4101 is stored as 0x0101.
      s.vesa_mode = uint16_t(r->ebx & 0x3FFF);
      std::fill(s.vram.begin(), s.vram.end(), 0);
      tell_mode(true);
      r->eax = 0x004F;
      break;
    }
    case 0x05: {  // set window position (BH = 0)
      if (((r->ebx >> 8) & 0xFF) == 0) {
        s.window_pos[r->ebx & 1] = uint16_t(r->edx);
      }
      r->eax = 0x004F;
      break;
    }
    default:
      r->eax = 0x014F;
      break;
  }
}
