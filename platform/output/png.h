// The one PNG writer of the program and its tools (libpng, compressed):
// dumped frames, screenshots, contact sheets, the icon. The same picture
// always gives the same bytes: no time, text or gamma chunks, and fixed
// compression settings.
#pragma once
#include <cstdint>
#include <string>

// replace: an existing file is written over; only_new: the file is made
// by the write or not at all (false, errno EEXIST, when it is there).
enum class png_create { replace, only_new };
// 8-bit indexed picture, exactly the frame; palette6 holds 256 x (r, g, b)
// with 6-bit values, written as 8-bit colours (v * 255 / 63).
bool write_png_indexed(const std::string& path, int w, int h, const uint8_t* px, const uint8_t* palette6,
                       png_create how = png_create::replace);
// 24-bit RGB picture, rows of 3 * w bytes.
bool write_png_rgb(const std::string& path, int w, int h, const uint8_t* rgb, png_create how = png_create::replace);
// 32-bit RGBA picture (straight alpha), rows of 4 * w bytes.
bool write_png_rgba(const std::string& path, int w, int h, const uint8_t* rgba);
// Every write returns false when the file could not be opened or written
// completely (what was written stays: the path may name a device).
