// The DMF player kit on libopenmpt; the host's audio output pulls it.
//
// The module is read by the audio thread and changed by the main thread, so
// every use of it holds `kit`. Master volume: 0..255, applied linearly
// (255 = full level, 200 = 78 %, 0 = silent).
#include "music/player.h"

#include "platform/host/audio.h"
#include "platform/host/files.h"
#include "platform/run/exit.h"
#include "platform/run/run.h"

#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::mutex kit;
openmpt_module* mod = nullptr;
bool playing = false;
bool silent = false;  // NOSOUND was chosen: the show stays silent, also in a recording
int master = 255;
sndrec config{};  // the record the kit was started with

// Under kit.
void apply_volume() {
  if (!mod) return;
  // libopenmpt takes the gain in millibel; 0 is handled by playing nothing.
  int32_t mb = master > 0 ? int32_t(std::lround(2000.0 * std::log10(master / 255.0))) : -10000;
  openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL, mb);
}

// Under kit. Fills the frames with music or silence.
void render_locked(int16_t* lr, size_t frames) {
  size_t done = 0;
  if (playing && mod && master > 0 && !silent) {
    while (done < frames) {
      size_t n = openmpt_module_read_interleaved_stereo(mod, player_rate, frames - done, lr + 2 * done);
      if (n == 0) break;  // the song loops for ever; this is only a guard
      done += n;
    }
  }
  std::memset(lr + 2 * done, 0, (frames - done) * 2 * sizeof(int16_t));
}

void report(const char* prefix, const char* text) {
  std::printf("\n%s%s\n", prefix, text);
  std::fflush(stdout);
}

}  // namespace

const char* player_error_text(int code) {
  switch (code) {
    case 1:
    case 2: return "internal error";
    case 3: return "mem manager error";
    case 4: return "sounddevice error";
    case 5: return "not enough memory";
    case 0x81: return "Hmem not installed";
    case 0x82:
    case 0x84: return "Hmem destroyed";
    case 0x83: return "not enough Hmem memory";
    case 0x85: return "Hmem I/O error";
    case 0x86: return "not enough DOS memory";
    case 0xC0: return "A20 enable failed -> install HIMEM.SYS";
    case 0xC1: return "not enough free XMS";
    case 0xC2: return "no 386 or already in V86 mode & no VCPI";
    default: return "unknown...";
  }
}

const char* load_dmf_error_text(int code) {
  switch (code) {
    case 1: return "not a DDMF file";
    case 2: return "not a supported DDMF file";
    case 3: return "diskread error";
    case 4: return "not enough DOS mem";
    case 5: return "could not open file";
    case 6: return "could not alloc hmem";
    // QUIRK: "libary", and "huh ?" with the code-page bytes 0xAD 0x21 0xA8
    // (an inverted exclamation mark, "!", an inverted question mark in the
    // PC's character set), are the kit's texts (Texts.EveryMessageLetterForLetter).
    case 7: return "sample stored in libary";
    default: return "huh ?\xAD\x21\xA8";
  }
}

int player_init(const sndrec* cfg) {
  player_deinit();
  config = cfg ? *cfg : sndrec{};
  int dev = config.bytes[0] | config.bytes[1] << 8;
  {
    std::lock_guard<std::mutex> g(kit);
    silent = dev == 0;
  }
  // Port, IRQ, DMA and the other bytes pick hardware this machine does not
  // have; only "silent or not" matters. Headless runs never open a device
  // (a recording renders the music itself).
  if (dev == 0 || run_headless()) return 0;
  if (dev != 1 && dev != 3 && dev != 4) return 4;
  return host_audio_open(player_rate, player_render) ? 0 : 4;  // silence until the music starts
}

int player_load_dmf(const char* filename) {
  // The module is only read: a read-only copy plays.
  std::vector<char> data;
  switch (host_read_file(filename, data)) {
    case host_read::ok: break;
    case host_read::cannot_open: return 5;
    case host_read::read_failed: return 3;
    case host_read::no_memory: return 4;
  }
  if (data.size() < 4 || std::memcmp(data.data(), "DDMF", 4) != 0) return 1;
  // The code is the report: libopenmpt's own messages stay quiet.
  int error = OPENMPT_ERROR_OK;
  openmpt_module* m = openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent, nullptr,
                                                          openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
  if (!m && error == OPENMPT_ERROR_OUT_OF_MEMORY) sys_out_of_memory();
  if (!m) return 2;
  const char* type = openmpt_module_get_metadata(m, "type");
  bool dmf = type && std::strcmp(type, "dmf") == 0;
  openmpt_free_string(type);
  // A module without note tracks (a bare header, say) would load and play
  // nothing; the kit takes it for what it is, not a usable song.
  if (!dmf || openmpt_module_get_num_channels(m) < 2 || openmpt_module_get_num_orders(m) < 1) {
    openmpt_module_destroy(m);
    return 2;
  }
  openmpt_module_set_repeat_count(m, -1);  // the tune plays for the whole show
  // No dither on the 16-bit samples: its noise is seeded at random, and a
  // recording of the show is to carry the same sound every time.
  openmpt_module_ctl_set_integer(m, "dither", 0);
  openmpt_module_ctl_set_boolean(m, "seek.sync_samples", 1);
  openmpt_module* old;
  {
    std::lock_guard<std::mutex> g(kit);
    old = mod;
    mod = m;
    playing = false;
    apply_volume();
  }
  if (old) openmpt_module_destroy(old);
  return 0;
}

void player_mastervolume(int volume) {
  std::lock_guard<std::mutex> g(kit);
  master = volume < 0 ? 0 : volume > 255 ? 255 : volume;
  apply_volume();
}

void player_start_music() {
  std::lock_guard<std::mutex> g(kit);
  playing = mod != nullptr;
}

void player_stop_music() {
  std::lock_guard<std::mutex> g(kit);
  playing = false;
}

void player_kill_dmf() {
  openmpt_module* old;
  {
    std::lock_guard<std::mutex> g(kit);
    old = mod;
    mod = nullptr;
    playing = false;
  }
  if (old) openmpt_module_destroy(old);
}

void player_deinit() {
  player_kill_dmf();
  host_audio_close();
}

void player_render(int16_t* lr, size_t frames) {
  std::lock_guard<std::mutex> g(kit);
  render_locked(lr, frames);
}

// Under kit. Where the song goes on after its end, in seconds from its
// start (it loops to an order of its own, not to the beginning): found by
// playing, unheard and a millisecond at a time, over the end until the
// order jumps back; the row it lands on is where the loop starts.
static double loop_start_locked(double length) {
  constexpr size_t step = player_rate / 1000;
  int16_t scratch[2 * step];
  openmpt_module_set_position_seconds(mod, length - 0.25);
  int order = openmpt_module_get_current_order(mod);
  for (int ms = 0; ms < 2000; ++ms) {
    if (openmpt_module_read_interleaved_stereo(mod, player_rate, step, scratch) != step) break;
    int now = openmpt_module_get_current_order(mod);
    if (now < order) return openmpt_module_set_position_order_row(mod, now, openmpt_module_get_current_row(mod));
    order = now;
  }
  return 0;
}

// Under kit. libopenmpt moves to the start of a row (a row lasts a tenth of
// a second or so), which may lie after the time asked for: the module is
// moved to a row at or before it, and the rest is played unheard, so that
// the music is where it is asked to be to the frame.
static void set_position_locked(double seconds) {
  double at = openmpt_module_set_position_seconds(mod, seconds);
  for (double back = 0.25; at > seconds && back <= 4; back *= 2)
    at = openmpt_module_set_position_seconds(mod, seconds > back ? seconds - back : 0);
  constexpr size_t chunk = 1024;
  int16_t scratch[2 * chunk];
  for (size_t left = at < seconds ? size_t((seconds - at) * player_rate + 0.5) : 0; left > 0;) {
    size_t n = openmpt_module_read_interleaved_stereo(mod, player_rate, left < chunk ? left : chunk, scratch);
    if (n == 0) break;
    left -= n;
  }
}

void player_seek(double seconds) {
  std::lock_guard<std::mutex> g(kit);
  if (!mod) return;
  if (seconds < 0) seconds = 0;
  double length = openmpt_module_get_duration_seconds(mod);
  if (length > 0 && seconds >= length) {
    double loop = loop_start_locked(length);
    seconds = loop + std::fmod(seconds - length, length - loop);
  }
  set_position_locked(seconds);
}

bool player_device_open() { return host_audio_is_open(); }

double player_position() {
  std::lock_guard<std::mutex> g(kit);
  return mod ? openmpt_module_get_position_seconds(mod) : 0.0;
}

void handle_player_error(int code) {
  if (code == 0) return;
  report("DMF Player ERROR: ", player_error_text(code));
  player_deinit();
  sys_exit(1);
}

void handle_load_dmf_error(int code) {
  if (code == 0) return;
  report("ERROR loading DMF: ", load_dmf_error_text(code));
  player_deinit();
  sys_exit(1);
}

void music_start_failed(int code, bool load) {
  if (code == 0) return;
  std::fprintf(stderr, "quillon: %s%s; the show goes on without music\n",
               load ? "ERROR loading DMF: " : "DMF Player ERROR: ",
               load ? load_dmf_error_text(code) : player_error_text(code));
}
