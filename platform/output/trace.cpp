#include "platform/output/trace.h"

#include "platform/output/bench.h"
#include "platform/output/frame_png.h"
#include "platform/output/record.h"
#include "platform/output/sheet.h"
#include "platform/run/options.h"
#include "platform/run/sink.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

uint64_t frame_hash(const uint8_t* pixels, const uint8_t* dac) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (int i = 0; i < 640 * 480; ++i) h = (h ^ pixels[i]) * 0x100000001b3ULL;
  for (int i = 0; i < 768; ++i) h = (h ^ dac[i]) * 0x100000001b3ULL;
  return h;
}

namespace {
struct trace_sink : frame_sink {
  FILE* f;
  explicit trace_sink(FILE* file) : f(file) {}
  void present(const frame_info& fi) override {
    std::fprintf(f, "{\"n\":%ld,\"part\":\"%s\",\"frame\":%ld,\"view\":[%d,%d,%d],\"hash\":\"%016" PRIx64 "\"}\n", fi.n,
                 fi.step, fi.frame, fi.view_page, fi.view_x, fi.view_y, frame_hash(fi.pixels, fi.dac));
  }
  // Events are rare (a wait, the end of a step): each one flushes the lines
  // before it, so that a watcher sees the trace up to the current wait.
  void event(const char* line) override {
    std::fprintf(f, "%s\n", line);
    std::fflush(f);
  }
  void finish(int) override {
    std::fclose(f);
    f = nullptr;
  }
};

struct dump_sink : frame_sink {
  void present(const frame_info& fi) override {
    bool want = opt.dump_every ? fi.n % opt.dump_every == 0
                               : std::find(opt.dump_at.begin(), opt.dump_at.end(), fi.n) != opt.dump_at.end();
    if (!want) return;
    char name[32];
    std::snprintf(name, sizeof name, "/%06ld.png", fi.n);
    if (!write_frame_png(opt.dump_dir + name, fi.pixels, fi.dac))
      std::fprintf(stderr, "quillon: can't write %s%s\n", opt.dump_dir.c_str(), name);
  }
};
}  // namespace

void install_sinks(const record_audio& audio) {
  if (!opt.trace.empty()) {
    FILE* f = std::fopen(opt.trace.c_str(), "w");
    if (!f) {
      std::fprintf(stderr, "quillon: can't write trace %s\n", opt.trace.c_str());
      std::exit(2);
    }
    add_owned_sink(std::make_unique<trace_sink>(f));
  }
  if (!opt.dump_dir.empty()) add_owned_sink(std::make_unique<dump_sink>());
  if (!opt.sheet.empty()) add_owned_sink(make_sheet_sink(opt.sheet));
  if (!opt.record.empty()) add_owned_sink(make_record_sink(opt.record, opt.fps ? opt.fps : 30, audio));
  if (opt.bench) add_owned_sink(make_bench_sink());
}
