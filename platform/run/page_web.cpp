// What the browser page asks of the running show (the browser build only;
// the page calls these as Module._page_*): the step on screen, for the
// setup screen's touch controls, and the seek bar's presentations, chapters
// and times.
#include "platform/run/run.h"
#include "platform/run/seek.h"

#include <string>

extern "C" {

const char* page_step() { return run_step(); }

long page_seek_first() { return seek_first(); }
long page_seek_last() { return seek_last(); }
long page_seek_current() { return seek_current(); }
long page_seek_pending() { return seek_pending(); }
void page_seek(double n) { seek_request(long(n)); }
double page_seconds_at(double n) { return seek_seconds_at(long(n)); }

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
