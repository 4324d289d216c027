#include "platform/run/start_at.h"

#include "platform/host/clock.h"
#include "platform/run/options.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

static std::vector<std::string> steps;
static int target = -1;     // index of the chosen step; -1: the whole show
static int reached = -1;    // index of the running step
static bool skipping = false;
// Since the music started, the show's time at its pace: a presentation
// comes one period after the one before, or right at the end of a wait.
static bool music_on = false;
static long music_periods = 0;
static double music_wait_ms = 0;
static bool wait_pending = false;
static int64_t music_at_ns = 0;
static void (*music_seek)(double) = nullptr;

std::vector<std::string> start_at_labels(const std::vector<std::string>& names) {
  std::vector<std::string> labels;
  for (size_t i = 0; i < names.size(); ++i) {
    int k = 1;
    for (size_t j = 0; j < i; ++j) k += strcasecmp(names[j].c_str(), names[i].c_str()) == 0;
    labels.push_back(k == 1 ? names[i] : names[i] + ":" + std::to_string(k));
  }
  return labels;
}

int start_at_find(const std::vector<std::string>& names, const std::string& wanted) {
  std::vector<std::string> labels = start_at_labels(names);
  std::string w = wanted;
  // NAME:1 is NAME.
  if (w.size() > 2 && w.compare(w.size() - 2, 2, ":1") == 0) w.resize(w.size() - 2);
  for (size_t i = 0; i < labels.size(); ++i)
    if (strcasecmp(labels[i].c_str(), w.c_str()) == 0) return int(i);
  return -1;
}

void start_at_declare(const std::vector<std::string>& names) {
  steps = names;
  if (opt.part.empty()) return;
  if (opt.part == "list") {
    for (const std::string& l : start_at_labels(names)) std::printf("%s\n", l.c_str());
    std::exit(0);
  }
  target = start_at_find(names, opt.part);
  if (target < 0) {
    std::fprintf(stderr, "quillon: no step '%s' (--part list names them)\n", opt.part.c_str());
    std::exit(2);
  }
}

bool start_at_skipping() { return skipping; }

bool start_at_step(const char*, int fps) {
  ++reached;
  // The setup screen is the viewer's: it is shown as ever, and the steps
  // from the music start on go by unseen.
  if (target > 1 && reached == 1) skipping = true;
  if (!skipping || reached != target) return false;
  skipping = false;
  if (music_on && music_seek) {
    // The chosen step's first frame is the next presentation.
    double seconds = music_wait_ms / 1000.0;
    if (fps > 0)
      seconds += double(music_periods + (wait_pending ? 0 : 1)) / fps;
    else
      seconds += double(host_now_ns() - music_at_ns) / 1e9;
    music_seek(seconds);
  }
  return true;
}

void start_at_presented() {
  if (music_on && !wait_pending) ++music_periods;
  wait_pending = false;
}

void start_at_waited(unsigned ms) {
  if (!music_on) return;
  music_wait_ms += ms;
  wait_pending = true;
}

void start_at_music_started(void (*seek)(double)) {
  music_on = true;
  music_seek = seek;
  music_periods = 0;
  music_wait_ms = 0;
  wait_pending = false;
  music_at_ns = host_now_ns();
}
