/*
 * Fixes the size at 640 x 480; write_png_indexed does the rest.
 */
#include "platform/output/frame_png.h"

#include "platform/output/png.h"

bool write_frame_png(const std::string& path, const uint8_t* pixels, const uint8_t* dac) {
  return write_png_indexed(path, 640, 480, pixels, dac);
}
