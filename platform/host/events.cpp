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
  bool shift = (k.mod & KMOD_SHIFT) != 0;
  if (seek_keys && !alt && seek_command_of(k.sym) != host_command::none) return seek_command_of(k.sym);
  switch (k.sym) {
    case SDLK_SPACE:
    case SDLK_p:
    case SDLK_AUDIOPLAY: return host_command::pause;
    case SDLK_PERIOD: return host_command::step;
    case SDLK_F12: return shift ? host_command::screenshot_shown : host_command::screenshot;
    case SDLK_q: return host_command::quit;
    case SDLK_m:
    case SDLK_AUDIOMUTE:
    case SDLK_MUTE: return host_command::mute;
    case SDLK_9:
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return host_command::volume_down;
    case SDLK_0:
    case SDLK_PLUS:
    case SDLK_EQUALS:  // the + key of a US layout, unshifted
    case SDLK_KP_PLUS: return host_command::volume_up;
    case SDLK_s: return host_command::fit;
    case SDLK_F11:
    case SDLK_f: return host_command::fullscreen;
    case SDLK_o: return host_command::caption;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return alt ? host_command::fullscreen : host_command::none;
    default: return host_command::none;
  }
}

// Whether a command key's auto-repeat repeats the command: the steps (a
// frame, the volume) do, the toggles do not.
static bool repeats(host_command c) {
  return c == host_command::step || c == host_command::volume_down || c == host_command::volume_up ||
         is_seek_command(c);
}

static host_event command_event(host_command c, bool repeat) {
  return host_event{host_event::command, true, repeat, 0, {0, 0}, c};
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
      case SDL_MOUSEBUTTONDOWN:
        // Every second click of a quick series is a double-click.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.clicks >= 2 && e.button.clicks % 2 == 0) {
          *out = command_event(host_command::fullscreen, false);
          return true;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool press = e.type == SDL_KEYDOWN;
        host_command c = command_of(e.key.keysym);
        if (c != host_command::none) {
          // A command key's release (and the repeat of a toggle) means nothing.
          if (!press || (e.key.repeat && !repeats(c))) break;
          *out = command_event(c, e.key.repeat != 0);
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
