#include "input/multikey.h"

#include "platform/machine/dos.h"
#include "platform/run/run.h"

uint8_t key_table[128];
uint32_t orig_pm_sel, orig_pm_off;

// QUIRK: every byte is taken as a make or break code, so the 0xE0 prefix
// of the extended keys reads as the release of code 0x60 and an extended
// key shares the entry of its plain twin (the arrows those of the keypad);
// the previous handler is never called, and key_table is never cleared as
// a whole. The show asks only whether a key is down.
void keyhandler() {
  uint8_t s = inp(0x60);
  key_table[s & 0x7F] = (s & 0x80) ? 0 : 1;
  uint8_t ctrl = inp(0x61);
  outp(0x61, ctrl | 0x80);
  outp(0x61, ctrl & 0x7F);
  outp(0x20, 0x20);
}

void init_multikey() {
  dos_getvect(9, &orig_pm_sel, &orig_pm_off);
  dos_setvect(9, dos_code_selector(), dos_isr_offset(keyhandler));
  run_keyboard_ready();
}

void deinit_multikey() { dos_setvect(9, orig_pm_sel, orig_pm_off); }
