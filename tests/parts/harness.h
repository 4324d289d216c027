// One harness for the parts run in-process: the state the driver gives a
// part, on the data set extracted once for the whole test program, and a
// sink that sees what the part presents and waits for. A test starts with
// START(escape); at the end of its block the sink is removed and the
// current directory, the data directory and the Escape key are as before.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/run/sink.h"
#include "tests/support/restore.h"

namespace parttest {

// Sees every presentation and wait of the part under test.
struct recorder : frame_sink {
  std::function<void(long frame, const frame_info&)> on_present;
  long presents = 0;
  std::vector<unsigned> waits;
  std::vector<long> waits_after;  // presentations before each wait
  void present(const frame_info& fi) override {
    if (on_present) on_present(presents, fi);
    ++presents;
  }
  void wait(unsigned ms) override {
    waits.push_back(ms);
    waits_after.push_back(presents);
  }
};

// Pages, the display mode, the font, the angles, the light, the counters
// and the Escape key as the first part finds them. The fonts and pictures
// of the current directory are the data set's, so the run stays in its
// directory until the object goes.
struct part_run {
  recorder rec;
  support::InDir in_data;
  support::Restore<std::string> data_dir;
  support::Restore<uint8_t> escape_key;
  bool ready = false;  // the data set is there
  explicit part_run(bool escape);
  ~part_run();
  part_run(const part_run&) = delete;
  part_run& operator=(const part_run&) = delete;
};

// Whether two rotation matrices are the same.
inline bool same_matrix(const int32_t* a, const int32_t* b) {
  for (int k = 0; k < 9; ++k)
    if (a[k] != b[k]) return false;
  return true;
}

}  // namespace parttest

#define START(escape)                    \
  parttest::part_run part_run_(escape);  \
  ASSERT_TRUE(part_run_.ready) << "the build makes the data set"; \
  parttest::recorder& rec = part_run_.rec
