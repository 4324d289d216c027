#include "driver/demo.h"

#include "driver/extraction.h"
#include "driver/show_state.h"
#include "engine/i32math.h"
#include "engine/pipeline.h"
#include "engine/rand.h"
#include "gfx/font.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvesa.h"
#include "gfx/gfxvgafx.h"
#include "gfx/pcx.h"
#include "input/multikey.h"
#include "parts/parts.h"
#include "platform/host/files.h"
#include "platform/host/signals.h"
#include "platform/host/userfiles.h"
#include "platform/output/failure.h"
#include "platform/output/frame_png.h"
#include "platform/output/outputs.h"
#include "platform/output/record.h"
#include "platform/run/caption.h"
#include "platform/run/clock.h"
#include "platform/run/exit.h"
#include "platform/run/options.h"
#include "platform/run/run.h"
#include "platform/run/seek.h"
#include "platform/run/settings.h"
#include "platform/run/sequence.h"
#include "platform/run/shown.h"

#include <cstdio>
#include <cstring>
#include <new>

// What is active, so that every way out undoes exactly what was done.
static bool extraction_on = false, keyboard_on = false, display_on = false, music_on = false;

// Runs one step of the shutdown if it is active. A step that runs out of
// memory (the run may be ending because memory ran out) is given up, and
// the steps after it still run.
template <class Step>
static void shutdown_step(bool& active, Step step) {
  if (!active) return;
  active = false;
  try {
    step();
  } catch (const std::bad_alloc&) {
  }
}

static void shutdown(int code) {
  // The archive reader's fatal message went to the console (standard
  // output; Faults/DataFile.EndsCleanly); the error stream gets its line too.
  if (code == 255) std::fprintf(stderr, "quillon: the data archive quillon.pak could not be extracted\n");
  shutdown_step(display_on, VGA_screendeinit);
  shutdown_step(extraction_on, extraction_end);
  shutdown_step(keyboard_on, deinit_multikey);
  shutdown_step(music_on, [] {
    player_stop_music();
    player_kill_dmf();
    player_deinit();
  });
}

std::string default_data_dir(const std::string& program_dir) {
  if (host_exists("quillon.pak") || program_dir.empty()) return "";
  for (const char* place : {"/data", "/../share/quillon"}) {
    std::string d = program_dir + place;
    if (host_readable((d + "/quillon.pak").c_str())) return d;
  }
  return "";
}

static void still_picture(const char* name) {
  GFX_loadpcx(build_fname(name), pal);
  VGA_setpalblock(pal, 0, 255);
  GFX_show();
  // QUIRK: no fade, and the hold ignores the keyboard: Escape does not
  // shorten a still picture.
  delay(3000);
  GFX_wipepage(0);
  GFX_show();
}

static void clear_page() {
  GFX_wipepage(0);
  GFX_show();
}

static void trace_music() {
  char line[64] = "{\"ev\":\"music\",\"snd\":\"";
  char* w = line + std::strlen(line);
  for (uint8_t b : snd.bytes) w += std::sprintf(w, "%02x", b);
  std::strcpy(w, "\"}");
  run_event(line);
}

static void music_start() {
  fill_snd();
  trace_music();
  // QUIRK: the kit is started also for NOSOUND (device code 0), which plays
  // nothing; the show's course is the same for every device.
  music_start_failed(player_init(&snd), false);
  music_on = true;
  GFX_wipepage(0);
  phix = phiy = phiz = phix1 = phiy1 = phiz1 = 0;
  Normierevektor(-65536, -65536, 327680, &light);
  timer = 0;
  GFX_show();
  music_start_failed(player_load_dmf("fiction.dmf"), true);
  player_mastervolume(200);
  player_start_music();
  run_music_started(player_seek);
}

// The part sequence.
static const sequence_step sequence[] = {
    {"Intro", Intro},
    {"still", [] { still_picture("screen1.pcx"); }},
    {"still", [] { still_picture("screen2.pcx"); }},
    {"title", title},
    {"clear", clear_page},
    {"PhongPart", PhongPart},
    {"quillonmetal", quillonmetal},
    {"ship", ship},
    {"TexMorph", TexMorph},
    {"bowl", bowl},
    {"MotionBlur", MotionBlur},
    {"PicPart", PicPart},
    {"clear", clear_page},
    {"BumpPart", BumpPart},
    {"PhongTex", PhongTex},
    {"LivingVirus", LivingVirus},
    {"EndPart", EndPart},
};

// Every step's name, as the trace's part field has them.
static std::vector<std::string> step_names() {
  std::vector<std::string> names{"setup", "start"};
  for (const auto& s : sequence) names.push_back(s.name);
  return names;
}

// Screenshots go into --screenshot-dir, else the Quillon folder of the
// user's pictures directory, else (without a home) where the program was
// started.
static std::string screenshot_dir() {
  if (!opt.screenshot_dir.empty()) return opt.screenshot_dir;
  std::string pictures = host_pictures_dir();
  if (!pictures.empty()) return pictures + "/Quillon";
  std::string d = host_absolute(".");
  if (d.size() > 2 && d.compare(d.size() - 2, 2, "/.") == 0) d.resize(d.size() - 2);
  return d;
}

int quillon_main(int argc, char** argv) {
  host_install_signals();
  parse_options(argc, argv);
  run_declare_steps(step_names());
  shown_on_write({write_new_frame_png, write_new_rgb_png}, screenshot_dir());
  caption_on_clock({seek_seconds_at, seek_last, seek_pending});
  // TEMP (or the system's temporary directory) counts from where the
  // program was started, like the outputs' paths.
  const char* temp = host_env("TEMP");
  const bool named_temp = temp && *temp;
  const std::string temp_where = host_absolute(named_temp ? temp : host_temp_dir());
  if (opt.data_dir.empty()) opt.data_dir = default_data_dir(host_program_dir());
  if (!opt.data_dir.empty() && !host_chdir(opt.data_dir.c_str())) {
    std::fprintf(stderr, "quillon: can't change to the data directory %s\n", opt.data_dir.c_str());
    return 2;
  }
  check_output_places();
  install_sinks(record_audio{player_rate, player_render});
  show_state_keep();
  sys_on_exit(shutdown);
  run_start();
  settings_load(!run_headless());

  show_srand(1);
  // QUIRK: "Intialising" is spelled so on purpose: the show's console texts
  // are kept byte for byte (Texts.EveryMessageLetterForLetter).
  std::printf("Intialising......\n");
  std::fflush(stdout);
  extraction_on = true;
  extraction_begin(temp_where);
  fill_startup_tables();
  font_setcodes();
  init_multikey();
  keyboard_on = true;
  Calcsinus(SinTab, CosTab);
  GFX_init(640, 1020, 0, 0);
  display_on = true;
  VGA_handle_error(VGA_screeninit(0x101));

  font_build();
  GFX_wipepage(0);
  GFX_setdrawpage(0, 0, 500);
  GFX_loadpcx("setup.pcx", pal);
  VGA_setpalblock(pal, 0, 254);
  GFX_setdrawpage(0, 0, 0);

  run_set_step("setup");
  setup_screen();
  run_set_step("start");
  music_start();

  run_sequence(sequence, std::size(sequence));
  sys_exit(0);
}
