// The key state table: 1 while a key is held, by scan code (set 1).
#pragma once
#include <cstdint>

extern uint8_t key_table[128];
extern uint32_t orig_pm_sel, orig_pm_off;

void init_multikey();
void deinit_multikey();
// The interrupt routine of IRQ 1; never called by the program itself.
void keyhandler();
