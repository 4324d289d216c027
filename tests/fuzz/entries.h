// The fuzzed entry points, shared by the libFuzzer targets and the replay of
// the regression inputs in the normal build. Each takes one input and a work
// directory of its own (which it leaves as it found it), and returns for any
// input; a fault shows as a sanitizer report or an abort. In the fuzz targets
// a fatal error throws and ends only the input (the archive reader's through
// its fatal hook, sys_exit through its exit hook, both set to throw_fatal);
// in the replay of the normal build it ends the process with its exit code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A fatal error (the archive reader's or sys_exit) as the fuzz targets take it.
struct fatal_thrown {
  int status;
};
[[noreturn]] inline void throw_fatal(int status) { throw fatal_thrown{status}; }

// The archive as a file, extracted through the reader's whole path into
// work/out/. Aborts when a file appears anywhere but there.
void run_arj(const uint8_t* data, size_t size, const std::string& work);
// Bytes 0..3 origsize (the low 16 bits), 4..7 compsize (the low 31 bits),
// then the member's data (read from memory); method 4 goes to decode_f, any other to decode.
// Aborts when the decoder reads past compsize or delivers a wrong length.
void run_decode(const uint8_t* data, size_t size, int method, const std::string& work);
// The picture as a file, decoded into page 0 of 640 x 1020 with the draw
// window's origin chosen by header bytes 1 and 2 (fields the reader ignores).
void run_pcx(const uint8_t* data, size_t size, const std::string& work);
// The text as a mesh file, loaded with the object splits of the parts and a
// few small ones, each followed by one frame of the pipeline over it.
void run_mesh(const uint8_t* data, size_t size, const std::string& work);

}  // namespace fuzz
