// The show's waits and its clock.
#pragma once

// DOS delay(): milliseconds. In a window it sleeps while the window stays
// responsive; headless it advances a virtual clock and takes no time.
void delay(unsigned ms);
// Milliseconds of the show's clock (virtual when headless).
unsigned long long sys_clock_ms();
void sys_clock_advance(unsigned ms);
