/*
 * Hands pictures to the PNG writer, fixing indexed frames at 640 x 480 and choosing whether an
 * existing file may be replaced.
 */
#include "platform/output/frame_png.h"

#include "platform/output/png.h"

bool write_frame_png(const std::string& path, const uint8_t* pixels, const uint8_t* dac) {
  return write_png_indexed(path, 640, 480, pixels, dac);
}

bool write_new_frame_png(const std::string& path, const uint8_t* pixels, const uint8_t* dac) {
  return write_png_indexed(path, 640, 480, pixels, dac, png_create::only_new);
}

bool write_new_rgb_png(const std::string& path, int w, int h, const uint8_t* rgb) {
  return write_png_rgb(path, w, h, rgb, png_create::only_new);
}
