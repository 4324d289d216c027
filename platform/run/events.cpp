#include "platform/run/events.h"

#include "platform/host/events.h"
#include "platform/host/window.h"
#include "platform/machine/dos.h"
#include "platform/run/exit.h"
#include "platform/run/options.h"

#include <cstdio>

static bool keyboard_ready = false;
static size_t next_key = 0;

static void deliver_key(int scancode, bool press) { kbd_deliver(uint8_t(press ? scancode : (scancode | 0x80))); }

// Enter on the main block (0x1C) or the keypad (0xE0 0x1C).
static bool is_enter(const host_event& e) {
  return (e.nbytes == 1 && e.bytes[0] == 0x1C) || (e.nbytes == 2 && e.bytes[0] == 0xE0 && e.bytes[1] == 0x1C);
}

void events_pump() {
  host_event e;
  while (host_poll_event(&e)) {
    if (e.kind == host_event::quit) {
      std::fprintf(stderr, "quillon: window closed, ending the show\n");
      sys_exit(0);
    }
    if (e.press && e.alt && is_enter(e)) {
      if (!e.repeat) host_window_toggle_fullscreen();
      continue;  // Alt+Enter belongs to the window, not to the show
    }
    for (int i = 0; i < e.nbytes; ++i) kbd_deliver(e.bytes[i]);
  }
  sys_check_signals();
}

void keys_due(long presents) {
  if (!keyboard_ready) return;
  while (next_key < opt.keys.size() && opt.keys[next_key].after <= presents) {
    const key_event& k = opt.keys[next_key++];
    deliver_key(k.scancode, k.press);
  }
}

void keys_ready(bool headless) {
  keyboard_ready = true;
  if (headless && !opt.have_keys) deliver_key(28, true);
}
