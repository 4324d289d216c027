#include "platform/run/seek.h"

#include <algorithm>

static long pending = -1;
static long current = 0;
static long first = 1;
static bool armed = false;
static std::vector<seek_chapter> chapters;
static std::vector<double> seconds_at{0.0};  // by presentation; [0] unused
// By presentation: the periods and the milliseconds of waits since the
// music started, the show's time at any pace.
static std::vector<std::pair<long, double>> course{{0, 0.0}};
constexpr int default_fps = 30;

long seek_first() { return first; }
void seek_note_first(long n) { first = n; }
long seek_last() { return long(seconds_at.size()) - 1; }
long seek_current() { return current; }
const std::vector<seek_chapter>& seek_chapters() { return chapters; }
bool seek_armed() { return armed; }
void seek_arm(bool on) { armed = on; }

static long clamped(long n) { return std::clamp(n, seek_first(), std::max(seek_first(), seek_last())); }

// A request is clamped when it is read: one made before the steps' unseen
// run (a script's first lines) is clamped to the whole show.
long seek_pending() { return pending < 0 ? -1 : clamped(pending); }

void seek_request(long n) { pending = n < 0 ? 0 : n; }

long seek_take() {
  long n = seek_pending();
  pending = -1;
  return n;
}

double seek_seconds_at(long n) {
  size_t k = size_t(clamped(n));
  return k < seconds_at.size() ? seconds_at[k] : 0.0;
}

long seek_at_seconds(double seconds) {
  auto at = std::lower_bound(seconds_at.begin() + 1, seconds_at.end(), seconds - 1e-9);
  return clamped(long(at - seconds_at.begin()));
}

// The chapter that presentation n belongs to; -1 before the first.
static long chapter_of(long n) {
  long c = -1;
  for (size_t i = 0; i < chapters.size(); ++i)
    if (chapters[i].first <= n) c = long(i);
  return c;
}

long seek_target(seek_move m, long from, int fps) {
  long five = 5L * (fps > 0 ? fps : default_fps);
  long c = chapter_of(from);
  switch (m) {
    case seek_move::back_5s: return clamped(from - five);
    case seek_move::forward_5s: return clamped(from + five);
    case seek_move::back_60s: return clamped(from - 12 * five);
    case seek_move::forward_60s: return clamped(from + 12 * five);
    case seek_move::previous_part:
      // At a part's first frame: the part before it (before the first:
      // the first presentation).
      if (c >= 0 && chapters[size_t(c)].first == from) --c;
      return c < 0 ? seek_first() : clamped(chapters[size_t(c)].first);
    case seek_move::next_part:
      return size_t(c + 1) < chapters.size() ? clamped(chapters[size_t(c + 1)].first) : seek_last();
    case seek_move::home: return seek_first();
  }
  return from;
}

void seek_note_step(const std::string& name, long first) {
  if (name != "clear") chapters.push_back({name, first});
}

void seek_note_time(long n, long periods, double wait_ms) {
  if (n >= long(seconds_at.size())) {
    seconds_at.resize(size_t(n) + 1, 0.0);
    course.resize(size_t(n) + 1, {0, 0.0});
  }
  seconds_at[size_t(n)] = wait_ms / 1000.0 + double(periods) / default_fps;
  course[size_t(n)] = {periods, wait_ms};
}

double seek_seconds_at_pace(long n, int fps) {
  size_t k = size_t(clamped(n));
  if (k >= course.size()) return 0.0;
  return course[k].second / 1000.0 + double(course[k].first) / (fps > 0 ? fps : default_fps);
}

void seek_note_presented(long n) { current = n; }

void seek_reset() {
  pending = -1;
  current = 0;
  first = 1;
  armed = false;
  chapters.clear();
  seconds_at.assign(1, 0.0);
  course.assign(1, {0, 0.0});
}
