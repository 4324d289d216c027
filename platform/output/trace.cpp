#include "platform/output/trace.h"

#include "platform/output/failure.h"
#include "platform/output/frame_png.h"
#include "platform/run/options.h"
#include "platform/run/sink.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

uint64_t frame_hash(const uint8_t* pixels, const uint8_t* dac) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (int i = 0; i < 640 * 480; ++i) h = (h ^ pixels[i]) * 0x100000001b3ULL;
  for (int i = 0; i < 768; ++i) h = (h ^ dac[i]) * 0x100000001b3ULL;
  return h;
}

namespace {
// Every write and the close are checked: at the first failure the trace
// stops, its file goes, and the run ends with exit_output_failed.
struct trace_sink : frame_sink {
  FILE* f;
  std::string path;
  trace_sink(FILE* file, std::string p) : f(file), path(std::move(p)) {}
  void stop(int err) {
    std::fclose(f);
    f = nullptr;
    output_failed("the trace", path, err);
  }
  void present(const frame_info& fi) override {
    if (!f) return;
    if (std::fprintf(f, "{\"n\":%ld,\"part\":\"%s\",\"frame\":%ld,\"view\":[%d,%d,%d],\"hash\":\"%016" PRIx64 "\"}\n",
                     fi.n, fi.step, fi.frame, fi.view_page, fi.view_x, fi.view_y, frame_hash(fi.pixels, fi.dac)) < 0)
      stop(errno);
  }
  // Events are rare (a wait, the end of a step): each one flushes the lines
  // before it, so that a watcher sees the trace up to the current wait.
  void event(const char* line) override {
    if (!f) return;
    if (std::fprintf(f, "%s\n", line) < 0 || std::fflush(f) != 0) stop(errno);
  }
  void finish(int) override {
    if (!f) return;
    FILE* g = f;
    f = nullptr;
    int closed = std::fclose(g);
    if (output_cut_short())
      output_discard(path);
    else if (closed != 0)
      output_failed("the trace", path, errno);
  }
};

// The frames asked for; at the first one that cannot be written the dumps
// stop (that file goes, the ones before it stay). A run cut short takes
// away every frame it dumped.
struct dump_sink : frame_sink {
  bool stopped = false;
  std::vector<std::string> written;
  void finish(int) override {
    if (output_cut_short())
      for (const std::string& p : written) output_discard(p);
  }
  void present(const frame_info& fi) override {
    bool want = opt.dump_every ? fi.n % opt.dump_every == 0
                               : std::find(opt.dump_at.begin(), opt.dump_at.end(), fi.n) != opt.dump_at.end();
    if (!want || stopped) return;
    char name[32];
    std::snprintf(name, sizeof name, "/%06ld.png", fi.n);
    errno = 0;
    if (!write_frame_png(opt.dump_dir + name, fi.pixels, fi.dac)) {
      stopped = true;
      output_failed("the frame", opt.dump_dir + name, errno);
      return;
    }
    written.push_back(opt.dump_dir + name);
  }
};
}  // namespace

std::unique_ptr<frame_sink> make_trace_sink(std::FILE* f, const std::string& path) {
  return std::make_unique<trace_sink>(f, path);
}

std::unique_ptr<frame_sink> make_dump_sink() { return std::make_unique<dump_sink>(); }
