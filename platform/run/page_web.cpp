// What the browser page asks of the running show (the browser build only;
// the page calls these as Module._page_*): the step on screen, for the
// setup screen's touch controls, whether the show runs unseen, for the
// audio queue, and the seek bar's presentations, chapters and times.
#include "platform/run/events.h"
#include "platform/run/run.h"
#include "platform/run/seek.h"

#include <string>

extern "C" {

const char* page_step() { return run_step(); }
// True while presentations run unseen (on a seek's way, or before --part's
// step): the music heard next is where the show lands.
int page_unseen() { return run_skipping() ? 1 : 0; }

// After the page's thread was held up long enough for the picture to give
// up presentation slots while the music played on from its queue.
void page_music_to_picture() { events_music_to_picture(); }

long page_seek_first() { return seek_first(); }
long page_seek_last() { return seek_last(); }
long page_seek_current() { return seek_current(); }
long page_seek_pending() { return seek_pending(); }
void page_seek(double n) { seek_request(long(n)); }
double page_seconds_at(double n) { return seek_seconds_at(long(n)); }
double page_at_seconds(double s) { return double(seek_at_seconds(s)); }

// The chapters as JSON: [{"name":"Intro","first":35},...].
const char* page_chapters() {
  static std::string json;
  json = "[";
  for (const seek_chapter& c : seek_chapters()) {
    if (json.size() > 1) json += ',';
    json += "{\"name\":\"";
    for (char ch : c.name)
      if (ch == '"' || ch == '\\') json += '\\', json += ch;
      else if (static_cast<unsigned char>(ch) >= 0x20) json += ch;
    json += "\",\"first\":" + std::to_string(c.first) + "}";
  }
  json += "]";
  return json.c_str();
}

}  // extern "C"
