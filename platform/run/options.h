// Command-line options. The show itself takes none; these are the additions
// for a modern machine (window, scripted input, traces, dumps, recording).
#pragma once
#include <string>
#include <vector>

struct key_event {
  long after;     // takes effect right after this presentation (0: before the first key read)
  bool press;
  int scancode;   // scan-code set 1 number, 1 to 127
  long seek_to = -1;  // a seek line ('N seek M'): the presentation M; -1 for a key
};

struct options {
  bool headless = false;
  bool fullscreen = false;
  int fps = 0;           // with fps_set: 0 no limit; without: the run's default
  bool fps_set = false;
  int scale = 0;         // 0: default
  bool scale_fit = false;  // --scale fit
  std::string part;      // --part: the step to start at
  // --start: a presentation (start_at > 0), or a time at the default pace
  // (start_seconds >= 0); neither: -1.
  long start_at = -1;
  double start_seconds = -1;
  bool have_keys = false;
  std::vector<key_event> keys;
  std::string trace;
  std::string dump_dir;
  std::vector<long> dump_at;
  long dump_every = 0;
  std::string data_dir;
  std::string record;
  int record_scale = 1;      // --record-scale: each show pixel an N x N square
  std::string record_audio;  // --record-audio: the music alone
  std::string sheet;
  bool bench = false;
  std::string bench_json;
  std::string screenshot_dir;  // "": the pictures directory's Quillon/
  std::string config;          // --config: the settings file, also headless
  bool no_config = false;      // --no-config: no settings file at all
};

extern options opt;

// True when the run records (--record or --record-audio): it is headless and
// paced by the recording's frames a second.
bool opt_recording();

// Parses argv into opt. On a bad command line prints the usage on standard
// error and exits with code 2; --help and --version print and exit 0.
void parse_options(int argc, char** argv);
// --start's value: a presentation number N, or MM:SS (seconds below 60).
// False when it is neither.
bool parse_start(const char* s, long* presentation, double* seconds);
// Reads a key script ("N press|release KEY" or "N seek M" per line). Returns false with a
// message in err on a malformed file.
bool read_key_script(const std::string& path, std::vector<key_event>& out, std::string& err);
