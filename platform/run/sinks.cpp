/*
 * Passes each call of the run on to the registered sinks in the order they were added. The call
 * list holds plain pointers; a second list holds the sinks the run must delete.
 */
#include "platform/run/sink.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<frame_sink*> sinks;
std::vector<std::unique_ptr<frame_sink>> owned;
}  // namespace

void add_sink(frame_sink* s) { sinks.push_back(s); }

void remove_sink(frame_sink* s) { sinks.erase(std::remove(sinks.begin(), sinks.end(), s), sinks.end()); }

void add_owned_sink(std::unique_ptr<frame_sink> s) {
  add_sink(s.get());
  owned.push_back(std::move(s));
}

void sinks_present(const frame_info& fi) {
  for (frame_sink* s : sinks) s->present(fi);
}

void sinks_wait(unsigned ms) {
  for (frame_sink* s : sinks) s->wait(ms);
}

void sinks_step_end(const char* step, long presents) {
  for (frame_sink* s : sinks) s->step_end(step, presents);
}

void sinks_event(const char* json_line) {
  for (frame_sink* s : sinks) s->event(json_line);
}

void sinks_finish(int code) {
  for (frame_sink* s : sinks) s->finish(code);
  // The pointers go before the owned sinks are deleted, so the list never refers to a deleted
  // sink.
  sinks.clear();
  owned.clear();
}
