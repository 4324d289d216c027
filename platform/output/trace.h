// The --trace and --dump outputs.
#pragma once
#include <cstdint>

// 64-bit FNV-1a over the 307200 presented indices, then the 768 DAC bytes.
uint64_t frame_hash(const uint8_t* pixels, const uint8_t* dac);
struct record_audio;
// Installs the sinks the options ask for (trace, dumps, sheet, record, bench);
// a recording takes its sound from audio.
void install_sinks(const record_audio& audio);
