// Receivers of the presented frames: the trace, dumps, the contact sheet,
// the video recorder and the benchmark each see every presentation and wait.
#pragma once
#include <cstdint>
#include <memory>

struct frame_info {
  long n;             // presentation number, from 1 (the setup screen's own count on it)
  const char* step;   // running step of the sequence
  long frame;         // presentation number within the step, from 0
  int view_page, view_x, view_y;
  const uint8_t* pixels;  // 640 x 480 palette indices as shown
  const uint8_t* dac;     // 256 x (r, g, b), 6 bits each
  bool setup = false;     // the setup screen's, numbered on its own
};

struct frame_sink {
  virtual ~frame_sink() = default;
  virtual void present(const frame_info&) {}
  virtual void wait(unsigned /*ms*/) {}
  virtual void step_end(const char* /*step*/, long /*presents*/) {}
  virtual void event(const char* /*json_line*/) {}  // other trace events
  virtual void finish(int /*code*/) {}
};

// A sink the caller keeps: it sees everything until remove_sink.
void add_sink(frame_sink* s);
void remove_sink(frame_sink* s);
// A sink the run keeps: deleted at the end of the run, after its finish.
void add_owned_sink(std::unique_ptr<frame_sink> s);

// What the run hands to every sink, in the order they were added.
void sinks_present(const frame_info& fi);
void sinks_wait(unsigned ms);
void sinks_step_end(const char* step, long presents);
void sinks_event(const char* json_line);
// Tells every sink the run ended, then lets go of them all (the owned ones
// are deleted).
void sinks_finish(int code);
