/*
 * Reports --sheet as unavailable and returns a sink that ignores everything.
 */
#include "platform/sheet.h"

#include "platform/sink.h"

#include <cstdio>

frame_sink* make_sheet_sink(const std::string&) {
  std::fprintf(stderr, "quillon: --sheet is not available in this build\n");
  return new frame_sink;
}
