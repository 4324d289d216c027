#include "platform/run/start_at.h"

#include "platform/host/clock.h"
#include "platform/run/options.h"
#include "platform/run/snapshot.h"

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
static long skip_to = -1;  // the presentation a seek lands on; -1: none
// The count of steps and the show's time are state of the show's course: a
// seek takes them back with everything else.
static const bool course_kept = (snapshot_keep(&reached, sizeof reached), snapshot_keep(&music_periods, sizeof music_periods),
                                 snapshot_keep(&music_wait_ms, sizeof music_wait_ms),
                                 snapshot_keep(&wait_pending, sizeof wait_pending), true);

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

bool start_at_seeking() { return skipping && skip_to >= 0; }

void start_at_skip_to(long n) {
  target = -1;
  skip_to = n;
  skipping = true;
}

void start_at_next_course(long* periods, double* wait_ms) {
  *periods = music_periods + (wait_pending ? 0 : 1);
  *wait_ms = music_wait_ms;
}

void start_at_seen() {
  target = -1;
  skip_to = -1;
  skipping = false;
}

double start_at_next_seconds(int fps) {
  long periods = 0;
  double wait_ms = 0;
  start_at_next_course(&periods, &wait_ms);
  if (fps > 0) return wait_ms / 1000.0 + double(periods) / fps;
  return wait_ms / 1000.0 + double(host_now_ns() - music_at_ns) / 1e9;
}

void start_at_music_to(double seconds) {
  if (music_on && music_seek) music_seek(seconds);
}

// The show is seen from the next presentation on.
static void arrived(int fps) {
  skipping = false;
  skip_to = -1;
  start_at_music_to(start_at_next_seconds(fps));
}

bool start_at_arrive(long n, int fps) {
  if (!skipping || skip_to < 0 || n < skip_to) return false;
  arrived(fps);
  return true;
}

bool start_at_step(const char*, int fps) {
  ++reached;
  // The setup screen is the viewer's: it is shown as ever, and the steps
  // from the music start on go by unseen.
  bool start_given = opt.start_at > 0 || opt.start_seconds >= 0;
  if ((target > 1 || start_given) && reached == 1) skipping = true;
  if (!skipping || skip_to >= 0 || reached != target) return false;
  // The chosen step's first frame is the next presentation.
  arrived(fps);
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
