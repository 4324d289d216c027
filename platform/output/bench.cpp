#include "platform/output/bench.h"

#include "platform/host/process.h"
#include "platform/output/failure.h"
#include "platform/run/options.h"
#include "platform/run/sink.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using bench_clock = std::chrono::steady_clock;

// Taken before main runs: the start of the process as near as the program
// itself can see it.
static const bench_clock::time_point process_start = bench_clock::now();

namespace {

double ms_since(bench_clock::time_point a, bench_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The unavoidable work of one presentation: restore the 640 x 480 background
// from the band, then copy the view window to the frame buffer. Median of
// several batches, in microseconds.
//
// The buffers are laid out as the show's are: a 640 x 1020 page with the band
// at row 530, and a separate screen, each starting 16 bytes past a 4 KB
// boundary (where the allocator puts large blocks). Where the buffers lie
// matters: three blocks of 307200 bytes one after another in the heap put
// each source 16 bytes behind its destination modulo 4 KB, and every load
// then waits on the store before it (4 KB aliasing), which made the copies
// five times slower at the end of a run than at its start.
double measure_floor() {
  constexpr size_t PAGE = 640 * 1020 + 16, SCREEN = 640 * 480, FRAME = 640 * 480, ALIGN = 4096;
  // Each block is malloc'ed with room to start it on the boundary (the C
  // library's aligned_alloc is not on every system); raw keeps what to free.
  uint8_t* raw[2] = {static_cast<uint8_t*>(std::malloc(PAGE + 16 + ALIGN)),
                     static_cast<uint8_t*>(std::malloc(SCREEN + 16 + ALIGN))};
  if (!raw[0] || !raw[1]) {
    std::free(raw[0]);
    std::free(raw[1]);
    return 0;
  }
  auto aligned = [](uint8_t* p) { return p + (ALIGN - reinterpret_cast<uintptr_t>(p) % ALIGN) % ALIGN; };
  uint8_t* const page_mem = aligned(raw[0]);
  uint8_t* const screen_mem = aligned(raw[1]);
  uint8_t* const page = page_mem + 16;
  uint8_t* const screen = screen_mem + 16;
  uint8_t* const band = page + 530 * 640;
  for (size_t i = 0; i < PAGE; ++i) page[i] = uint8_t(i * 31 + 7);
  std::memset(screen, 0, SCREEN);
  std::vector<double> batches;
  const int reps = 200;
  for (int b = 0; b < 15; ++b) {
    auto t0 = bench_clock::now();
    for (int r = 0; r < reps; ++r) {
      std::memcpy(page, band, FRAME);
      page[r] ^= 1;  // keep the copies from being folded away
      std::memcpy(screen, page, FRAME);
    }
    auto t1 = bench_clock::now();
    batches.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / reps);
  }
  std::sort(batches.begin(), batches.end());
  volatile uint8_t sink = screen[12345];
  (void)sink;
  std::free(raw[0]);
  std::free(raw[1]);
  return batches[batches.size() / 2];
}

struct step_row {
  std::string part;
  long presents;
  double ms;
};

struct bench_sink : frame_sink {
  std::vector<step_row> rows;
  bench_clock::time_point step_start = process_start;
  double startup_ms = -1;
  // A seek's time: from the presentation it was taken at to the one it
  // landed on, that presentation's own work included.
  bench_clock::time_point last_present = process_start;
  bool seek_landing = false;
  std::vector<double> seek_ms;

  void present(const frame_info& fi) override {
    auto now = bench_clock::now();
    if (fi.n == 1 && startup_ms < 0) startup_ms = ms_since(process_start, now);
    if (seek_landing) seek_ms.push_back(ms_since(last_present, now));
    seek_landing = false;
    last_present = now;
  }
  void event(const char* json_line) override {
    if (std::strstr(json_line, "\"ev\":\"seek\"")) seek_landing = true;
  }
  void print_seeks() {
    if (seek_ms.empty()) return;
    std::vector<double> v = seek_ms;
    std::sort(v.begin(), v.end());
    std::printf("seeks: %zu   median %.1f ms   worst %.1f ms\n", v.size(), v[v.size() / 2], v.back());
  }
  void step_end(const char* step, long presents) override {
    auto now = bench_clock::now();
    rows.push_back({step, presents, ms_since(step_start, now)});
    step_start = now;
  }
  // Every write and the close are checked: a file that could not be
  // written whole goes, and the run ends with exit_output_failed.
  void write_json(double floor_us, double show_ms, long peak_kb) {
    const std::string& path = opt.bench_json;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return output_failed("the benchmark figures", path, errno);
    bool ok = std::fprintf(f, "{\"steps\":[") >= 0;
    for (size_t i = 0; i < rows.size() && ok; ++i) {
      const step_row& r = rows[i];
      double us = r.presents ? r.ms * 1000 / r.presents : 0;
      ok = std::fprintf(f, "%s{\"part\":\"%s\",\"presents\":%ld,\"ms\":%.3f,\"us_per_present\":%.3f,\"floor_ratio\":%.3f}",
                        i ? "," : "", r.part.c_str(), r.presents, r.ms, us, us / floor_us) >= 0;
    }
    ok = ok && std::fprintf(f, "],\"floor_us\":%.3f,\"show_ms\":%.3f,\"startup_ms\":%.3f,\"peak_rss_kb\":%ld}\n", floor_us,
                            show_ms, startup_ms, peak_kb) >= 0;
    int err = ok ? 0 : errno;
    if (std::fclose(f) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (!ok) output_failed("the benchmark figures", path, err);
  }

  void finish(int code) override {
    double show_ms = ms_since(process_start, bench_clock::now());
    double floor_us = measure_floor();
    long peak_kb = host_peak_memory_kb();

    std::printf("\n%-14s %9s %11s %14s %12s %8s\n", "step", "presents", "ms", "us/present", "presents/s", "floor x");
    for (const step_row& r : rows) {
      double us = r.presents ? r.ms * 1000 / r.presents : 0;
      double per_s = r.ms > 0 ? r.presents * 1000 / r.ms : 0;
      if (r.presents)
        std::printf("%-14s %9ld %11.1f %14.1f %12.0f %8.1f\n", r.part.c_str(), r.presents, r.ms, us, per_s, us / floor_us);
      else
        std::printf("%-14s %9ld %11.1f %14s %12s %8s\n", r.part.c_str(), r.presents, r.ms, "-", "-", "-");
    }
    std::printf("\nfloor (two 640 x 480 copies): %.1f us\n", floor_us);
    std::printf("whole show: %.0f ms   start-up to first presentation: %.1f ms   peak memory: %ld KB   exit code %d\n",
                show_ms, startup_ms, peak_kb, code);
    print_seeks();
    std::fflush(stdout);

    if (!opt.bench_json.empty() && !output_cut_short()) write_json(floor_us, show_ms, peak_kb);
  }
};

}  // namespace

std::unique_ptr<frame_sink> make_bench_sink() { return std::make_unique<bench_sink>(); }
