// The frame on screen in a window (pixels and the DAC as they were
// presented, the palette may change before the next presentation) and the
// viewer's screenshot of it.
#pragma once
#include <cstdint>
#include <string>

void shown_keep(long n, const uint8_t* pixels, const uint8_t* dac);
// Writes quillon-NNNNNN.png (N the presentation on screen) into the
// directory the program was started in, prints its path and hands it to
// the host (a browser offers it as a download); nothing before the first
// presentation.
void shown_screenshot();
// How a frame becomes a PNG file (the --dump writer, so both are the same
// bytes), and where screenshots go. Set by the program at start.
void shown_on_write(bool (*write)(const std::string& path, const uint8_t* pixels, const uint8_t* dac),
                    const std::string& dir);
