// The frame on screen in a window (pixels and the DAC as they were
// presented, the palette may change before the next presentation) and the
// viewer's screenshot of it.
#pragma once
#include <cstdint>
#include <string>

void shown_keep(long n, const uint8_t* pixels, const uint8_t* dac);
// Writes quillon-NNNNNN.png (N the presentation on screen, as the trace and
// --dump number it) into the screenshot directory, made when missing; a
// file already there is never replaced: the next free quillon-NNNNNN-K.png
// (K from 2) is taken. With as_shown, also the picture as the window shows
// it (its size on screen, RGB) beside it, the same name ending -shown.png.
// Prints the path and hands the file to the host (a browser offers it as a
// download). Returns the path written, or what went wrong; "" before the
// first presentation.
std::string shown_screenshot(bool as_shown);

// How screenshots are written (the --dump writer, so both are the same
// bytes; a writer makes a new file or fails with errno EEXIST), and where
// they go. Set by the program at start.
struct shown_writers {
  bool (*frame)(const std::string& path, const uint8_t* pixels, const uint8_t* dac);
  bool (*rgb)(const std::string& path, int w, int h, const uint8_t* rgb);
};
void shown_on_write(const shown_writers& writers, const std::string& dir);
