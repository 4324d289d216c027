// The browser host's audio output (in place of audio.cpp): the page plays
// the music in blocks it schedules ahead of time on the browser's audio
// clock, which its audio thread plays end to end without the page. The
// page renders those blocks from the show's thread (page_audio_render
// below), so the output goes on without a gap while the show's thread is
// busy for a while. Pause stops the output and drops what was queued (the
// music goes on from the picture when resumed); mute plays silence while
// the queue drains as ever (the music goes on unheard). Whether it is muted
// is the page's to keep (it remembers it between visits), and so is the
// volume, the output's gain over what the music kit renders.
#include "platform/host/audio.h"

#include <emscripten.h>

#include <vector>

EM_JS(int, page_audio_open, (int rate), {
  return Module["pageAudioOpen"] ? Module["pageAudioOpen"](rate) : 0;
});
EM_JS(void, page_audio_close, (), {
  if (Module["pageAudioClose"]) Module["pageAudioClose"]();
});
EM_JS(void, page_audio_pause, (int paused), {
  if (Module["pageAudioPause"]) Module["pageAudioPause"](paused);
});
EM_JS(void, page_audio_mute, (int muted), {
  if (Module["pageAudioMute"]) Module["pageAudioMute"](muted);
});
EM_JS(int, page_audio_muted, (), {
  return Module["pageAudioMuted"] ? Module["pageAudioMuted"]() : 0;
});
EM_JS(void, page_audio_set_volume, (int percent), {
  if (Module["pageAudioSetVolume"]) Module["pageAudioSetVolume"](percent);
});
EM_JS(int, page_audio_volume, (), {
  return Module["pageAudioVolume"] ? Module["pageAudioVolume"]() : 100;
});

static void (*fill_fn)(int16_t*, size_t) = nullptr;
static bool output_open = false;
static std::vector<int16_t> block;

// The next frames of the music, for the page's queue: interleaved 16-bit
// stereo in a buffer that stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* page_audio_render(int frames) {
  block.resize(size_t(frames) * 2);
  if (fill_fn) fill_fn(block.data(), size_t(frames));
  return block.data();
}

bool host_audio_open(int rate, void (*fill)(int16_t* lr, size_t frames)) {
  host_audio_close();
  fill_fn = fill;
  output_open = page_audio_open(rate) != 0;
  if (!output_open) fill_fn = nullptr;
  return output_open;
}

void host_audio_close() {
  if (output_open) page_audio_close();
  output_open = false;
  fill_fn = nullptr;
}

bool host_audio_is_open() { return output_open; }

void host_audio_pause(bool p) { page_audio_pause(p); }

void host_audio_mute(bool m) { page_audio_mute(m); }

bool host_audio_muted() { return page_audio_muted() != 0; }

void host_audio_set_volume(int percent) { page_audio_set_volume(percent < 0 ? 0 : percent > 100 ? 100 : percent); }

int host_audio_volume() { return page_audio_volume(); }
