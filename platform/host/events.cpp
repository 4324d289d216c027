#include "platform/host/events.h"

#include "platform/host/keymap.h"
#include "platform/host/window.h"

#include <SDL.h>

bool host_poll_event(host_event* out) {
  if (!host_video_started()) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        *out = host_event{host_event::quit, false, false, false, 0, {0, 0}};
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool press = e.type == SDL_KEYDOWN;
        *out = host_event{host_event::key, press, e.key.repeat != 0, (e.key.keysym.mod & KMOD_ALT) != 0, 0, {0, 0}};
        out->nbytes = key_bytes(e.key.keysym.scancode, press, out->bytes);
        return true;
      }
      default:
        break;
    }
  }
  return false;
}
