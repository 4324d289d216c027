/*
 * Reports on standard error that --bench is unavailable, then returns a plain frame_sink.
 */
#include "platform/bench.h"

#include "platform/sink.h"

#include <cstdio>

frame_sink* make_bench_sink() {
  std::fprintf(stderr, "quillon: --bench is not available in this build\n");
  return new frame_sink;
}
