// The DAC's 6-bit colour levels as the 8-bit levels of a screen or a
// picture file: v * 255 / 63, so 0 stays black and 63 is full. Only the low
// six bits of a DAC entry count. One rule for the window, the frame dumps,
// the contact sheet and the recording, so that they all show one colour.
#pragma once

#include <cstdint>

constexpr uint8_t dac_level8(uint8_t v) { return uint8_t((v & 63u) * 255u / 63u); }
