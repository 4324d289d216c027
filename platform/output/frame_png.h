// A presented frame as a PNG file: the one writer of --dump and of the
// window's screenshots, so the two give the same bytes.
#pragma once
#include <cstdint>
#include <string>

// 640 x 480 palette indices with the DAC's 6-bit colours, indexed.
bool write_frame_png(const std::string& path, const uint8_t* pixels, const uint8_t* dac);
// The same for a screenshot, which never replaces a file: false with errno
// EEXIST when path is there.
bool write_new_frame_png(const std::string& path, const uint8_t* pixels, const uint8_t* dac);
// The picture as the window shows it (RGB rows of 3 * w bytes), likewise
// never replacing a file.
bool write_new_rgb_png(const std::string& path, int w, int h, const uint8_t* rgb);
