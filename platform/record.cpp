#include "platform/record.h"

#include "platform/sink.h"

#include <cstdio>

frame_sink* make_record_sink(const std::string&, int) {
  std::fprintf(stderr, "quillon: --record is not available in this build\n");
  return new frame_sink;
}
