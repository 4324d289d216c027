// A presented frame as a PNG file: the one writer of --dump and of the
// window's screenshots, so the two give the same bytes.
#pragma once
#include <cstdint>
#include <string>

// 640 x 480 palette indices with the DAC's 6-bit colours, indexed.
bool write_frame_png(const std::string& path, const uint8_t* pixels, const uint8_t* dac);
