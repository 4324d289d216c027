// Receivers of the presented frames: the trace, dumps, the contact sheet,
// the video recorder and the benchmark each see every presentation and wait.
#pragma once
#include <cstdint>

struct frame_info {
  long n;             // presentation number, from 1
  const char* step;   // running step of the sequence
  long frame;         // presentation number within the step, from 0
  int view_page, view_x, view_y;
  const uint8_t* pixels;  // 640 x 480 palette indices as shown
  const uint8_t* dac;     // 256 x (r, g, b), 6 bits each
};

struct frame_sink {
  virtual ~frame_sink() = default;
  virtual void present(const frame_info&) {}
  virtual void wait(unsigned /*ms*/) {}
  virtual void step_end(const char* /*step*/, long /*presents*/) {}
  virtual void event(const char* /*json_line*/) {}  // other trace events
  virtual void finish(int /*code*/) {}
};

// The run owns the sinks added: it finishes and deletes them at its end.
void add_sink(frame_sink* s);
// Takes s out again, unfinished; it is the caller's once more.
void remove_sink(frame_sink* s);
