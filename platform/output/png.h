// A small PNG writer (uncompressed deflate blocks): frames, contact sheets.
#pragma once
#include <cstdint>
#include <string>

// 8-bit indexed picture; palette6 holds 256 x (r, g, b) with 6-bit values,
// written as 8-bit colours (v * 255 / 63).
bool write_png_indexed(const std::string& path, int w, int h, const uint8_t* px, const uint8_t* palette6);
// 24-bit RGB picture, rows of 3 * w bytes.
bool write_png_rgb(const std::string& path, int w, int h, const uint8_t* rgb);
