#include "platform/host/events.h"

#include "platform/host/keymap.h"
#include "platform/host/window.h"

#include <SDL.h>

// ---- the seek keys, by their symbols ---------------------------------------
static bool seek_keys = false;

void host_seek_keys(bool on) { seek_keys = on; }

static host_command seek_command_of(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT: return host_command::seek_back_5s;
    case SDLK_RIGHT: return host_command::seek_forward_5s;
    case SDLK_DOWN: return host_command::seek_back_60s;
    case SDLK_UP: return host_command::seek_forward_60s;
    case SDLK_PAGEUP: return host_command::seek_previous_part;
    case SDLK_PAGEDOWN: return host_command::seek_next_part;
    case SDLK_HOME: return host_command::seek_home;
    default: return host_command::none;
  }
}

// The seek commands repeat while their key is held.
static bool is_seek_command(host_command c) {
  return c >= host_command::seek_back_5s && c <= host_command::seek_home;
}
// ------------------------------------------------------------------------------

// The viewer's keys, by the symbol on the key (so Q is Q on any layout).
static host_command command_of(const SDL_Keysym& k) {
  bool alt = (k.mod & KMOD_ALT) != 0;
  if (seek_keys && !alt && seek_command_of(k.sym) != host_command::none) return seek_command_of(k.sym);
  switch (k.sym) {
    case SDLK_SPACE:
    case SDLK_p: return host_command::pause;
    case SDLK_PERIOD: return host_command::step;
    case SDLK_F12: return host_command::screenshot;
    case SDLK_q: return host_command::quit;
    case SDLK_m: return host_command::mute;
    case SDLK_F11: return host_command::fit;
    case SDLK_s: return alt ? host_command::fit : host_command::none;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return alt ? host_command::fullscreen : host_command::none;
    default: return host_command::none;
  }
}

bool host_poll_event(host_event* out) {
  if (!host_video_started()) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        *out = host_event{host_event::quit, false, false, 0, {0, 0}, host_command::none};
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          host_window_redraw();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool press = e.type == SDL_KEYDOWN;
        host_command c = command_of(e.key.keysym);
        if (c != host_command::none) {
          // A command key's release (and the repeat of a toggle) means nothing.
          if (!press || (e.key.repeat && c != host_command::step && !is_seek_command(c))) break;
          *out = host_event{host_event::command, true, e.key.repeat != 0, 0, {0, 0}, c};
          return true;
        }
        *out = host_event{host_event::key, press, e.key.repeat != 0, 0, {0, 0}, host_command::none};
        out->nbytes = key_bytes(e.key.keysym.scancode, press, out->bytes);
        return true;
      }
      default:
        break;
    }
  }
  return false;
}
