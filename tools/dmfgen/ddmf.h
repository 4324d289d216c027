// Writing "DDMF" modules (X-Tracker format, version 8): the song as a grid
// of cells, packed into the SEQU, PATT, SMPI and SMPD chunks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ddmf {

// One cell of a note track; 0 in a field means "not present".
struct cell {
  uint8_t instrument = 0;
  uint8_t note = 0;      // 1..96, 255 = cut
  int volume = -1;       // 0..255, -1 = none
  uint8_t ieff = 0, iparam = 0;  // instrument effect
  uint8_t neff = 0, nparam = 0;  // note effect
  uint8_t veff = 0, vparam = 0;  // volume effect
  bool empty() const { return !instrument && !note && volume < 0 && !ieff && !neff && !veff; }
};

// One cell of the global track (tempo).
struct gcell {
  uint8_t effect = 0;
  uint8_t data = 0;
};

struct pattern {
  int rows = 0;
  uint8_t beat = 0x40;  // rows per beat in the high nibble
  std::vector<gcell> global;             // [row]
  std::vector<std::vector<cell>> track;  // [track][row]
};

struct sample {
  std::string name;
  std::vector<int16_t> pcm;  // 16-bit signed
  uint32_t loop_start = 0, loop_end = 0;  // in samples, end exclusive; equal: no loop
  uint16_t c3freq = 8363;
  uint8_t volume = 255;
};

struct module {
  std::string title, composer;
  uint8_t day = 1, month = 1, year = 100;  // year - 1900
  std::string message;  // cut into 40-column lines
  int tracks = 0;
  std::vector<pattern> patterns;
  std::vector<uint16_t> orders;
  uint16_t loop_start = 0, loop_end = 0;
  std::vector<sample> samples;
};

// The packed rows of one pattern.
std::vector<uint8_t> pack_pattern(const pattern& p, int tracks);
// The whole file.
std::vector<uint8_t> write(const module& m);

}  // namespace ddmf
