// The run's sinks: a borrowed sink sees what the run hands out until it is
// removed, and only then; removing one leaves the others in place. (Only
// events: other tests' sinks of this process may be listening, and they
// ignore events.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run/sink.h"

namespace {

struct lines : frame_sink {
  std::vector<std::string> seen;
  void event(const char* line) override { seen.push_back(line); }
};

TEST(Sinks, BorrowedSinkSeesEventsUntilRemoved) {
  lines a, b;
  add_sink(&a);
  add_sink(&b);
  sinks_event("{\"ev\":\"one\"}");
  remove_sink(&a);
  sinks_event("{\"ev\":\"two\"}");
  remove_sink(&b);
  sinks_event("{\"ev\":\"three\"}");
  EXPECT_EQ(a.seen, (std::vector<std::string>{"{\"ev\":\"one\"}"}));
  EXPECT_EQ(b.seen, (std::vector<std::string>{"{\"ev\":\"one\"}", "{\"ev\":\"two\"}"}));
}

}  // namespace
