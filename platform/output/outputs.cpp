/*
 * Turns the output options into sinks, added in a fixed order: trace, dumps, sheet, recording,
 * benchmark. An option left empty or off adds nothing.
 */
#include "platform/output/outputs.h"

#include "platform/host/files.h"
#include "platform/output/bench.h"
#include "platform/output/record.h"
#include "platform/output/sheet.h"
#include "platform/output/trace.h"
#include "platform/run/options.h"
#include "platform/run/sink.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void install_sinks(const record_audio& audio) {
  // Outputs that cannot even begin end the run before anything is written.
  if (!opt.dump_dir.empty()) {
    // Comes before the trace is opened, so a directory that can't be made ends the run without
    // creating or truncating the trace file.
    if (const char* why = host_make_dirs(opt.dump_dir.c_str())) {
      std::fprintf(stderr, "quillon: can't make the dump directory %s: %s\n", opt.dump_dir.c_str(), why);
      std::exit(2);
    }
  }
  if (!opt.trace.empty()) {
    FILE* f = std::fopen(opt.trace.c_str(), "wb");
    if (!f) {
      std::fprintf(stderr, "quillon: can't write trace %s: %s\n", opt.trace.c_str(), std::strerror(errno));
      std::exit(2);
    }
    add_owned_sink(make_trace_sink(f, opt.trace));
  }
  if (!opt.dump_dir.empty()) add_owned_sink(make_dump_sink());
  if (!opt.sheet.empty()) add_owned_sink(make_sheet_sink(opt.sheet));
  // An fps option of 0 becomes 30 here, because the recorder divides by the rate.
  if (opt_recording())
    add_owned_sink(make_record_sink({opt.record, opt.record_audio, opt.fps ? opt.fps : 30, opt.record_scale}, audio));
  if (opt.bench) add_owned_sink(make_bench_sink());
}
