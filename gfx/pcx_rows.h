// The PCX reader's input and its row decoders: the plain rule one code at a
// time (pcx.cpp), and the fast decoders over the bytes at hand in the input
// buffer (pcx_rows.cpp), which write the same pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int PCX_BLOCK = 1024;

// QUIRK: a file shorter than YMax asks for is decoded on past its end from
// what the input buffer still holds (Pcx.ReadsPastTheEndAsTheBufferHoldsIt).
// The pixel data as the reader sees it through its 1024-byte input buffer:
// the first block read into a cleared buffer, and a short read (the end of
// the file) leaving the rest of the buffer as the previous block had it;
// every read after that leaves the buffer unchanged, so past the end the
// decoder sees that last buffer over and over. The file is read in larger
// chunks, a multiple of the block, which show the same bytes: a short read
// into the chunk also leaves its rest as it was, so the block before the last
// one is still there when the end comes.
constexpr size_t PCX_CHUNK = 64 * PCX_BLOCK;

struct pcx_input {
  std::FILE* f;
  uint8_t* chunk;             // PCX_CHUNK bytes, its last block cleared before the first read
  const uint8_t* cur = nullptr;
  size_t pos = 0, end = 0;    // cur[pos..end) is still to be taken
  bool at_end = false;        // the file is used up; cur is last_block
  size_t tail_start = 0;      // where the stream goes on in last_block
  uint8_t last_block[PCX_BLOCK];

  void refill();
  uint8_t next() {
    if (pos == end) refill();
    return cur[pos++];
  }
};

// One row being decoded: its pixels from column 0 go to out, which holds
// xmax + 1 + 63 pixels and 64 bytes of slack, so that a code may write a
// few bytes past its pixels (the next code overwrites them, or they are
// never copied to the page).
struct pcx_row {
  uint8_t* out;
  int32_t xmax;
  int32_t x = 0;       // the next column; the row is done once x > xmax
  int32_t runpix = 0;  // pixels the fast decoders wrote as runs
};

// The rule, one code: a byte below 0xC0 is one pixel; otherwise its low six
// bits are a run's length (0 writing one pixel all the same) and the next
// byte its value. A run is written whole, also past the row's end.
void pcx_code(pcx_input& in, pcx_row& row);
// A row by the rule, code after code.
void pcx_row_plain(pcx_input& in, pcx_row& row);
// A row that is mostly runs, and one that is mostly single pixels: the
// codes taken eight or sixty-four bytes at a time while the buffer holds
// them, the rest by the rule.
void pcx_row_runs(pcx_input& in, pcx_row& row);
void pcx_row_singles(pcx_input& in, pcx_row& row);
