// The instruments of the show's tune, synthesized: waveforms with their
// envelopes baked into the sample data.
#pragma once
#include "ddmf.h"

namespace synth {

// Every tonal sample holds whole cycles of `period` samples and plays
// middle C (261.63 Hz) at note C-3.
constexpr int period = 128;
constexpr uint16_t c3freq = 33489;  // 261.63 Hz x 128

ddmf::sample bass();
ddmf::sample lead();
ddmf::sample pad();
ddmf::sample pluck();  // the arpeggio
ddmf::sample kick();
ddmf::sample snare();
ddmf::sample hihat();
ddmf::sample openhat();

}  // namespace synth
