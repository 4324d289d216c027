#include "platform/output/png.h"
#include "platform/host/colour.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#ifdef QUILLON_HAVE_PNG
#include <png.h>

namespace {
// libpng's own handlers print to standard error; the writer's caller reports
// a failure in one line of its own, so libpng's errors only end the write and
// its warnings are dropped.
[[noreturn]] void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet(png_structp, png_const_charp) {}

// libpng reports a failure through longjmp: nothing that needs a destructor
// is created between the setjmp and the end of the write.
bool write_file(FILE* f, int w, int h, int color_type, int channels, const uint8_t* px, const png_color* plte) {
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[size_t(y)] = const_cast<png_bytep>(px + size_t(y) * size_t(w) * channels);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  // Indexed frames are runs of the same index: unfiltered rows pack best.
  // Colour pictures take libpng's adaptive filters.
  // Level 6: level 9 packs a frame 1.5 % smaller in five times the time.
  if (plte) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, color_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (plte) png_set_PLTE(png, info, plte, 256);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool write_png(const std::string& path, int w, int h, int color_type, int channels, const uint8_t* px,
               const png_color* plte, png_create how) {
  // "x": made by this call or not at all (errno EEXIST when it is there).
  FILE* f = std::fopen(path.c_str(), how == png_create::only_new ? "wbx" : "wb");
  if (!f) return false;
  bool ok = write_file(f, w, h, color_type, channels, px, plte);
  return std::fclose(f) == 0 && ok;
}
}  // namespace

bool write_png_indexed(const std::string& path, int w, int h, const uint8_t* px, const uint8_t* palette6,
                       png_create how) {
  png_color plte[256];
  for (int i = 0; i < 256; ++i) {
    const uint8_t* c = palette6 + 3 * i;
    plte[i] = {dac_level8(c[0]), dac_level8(c[1]), dac_level8(c[2])};
  }
  return write_png(path, w, h, PNG_COLOR_TYPE_PALETTE, 1, px, plte, how);
}

bool write_png_rgb(const std::string& path, int w, int h, const uint8_t* rgb, png_create how) {
  return write_png(path, w, h, PNG_COLOR_TYPE_RGB, 3, rgb, nullptr, how);
}

bool write_png_rgba(const std::string& path, int w, int h, const uint8_t* rgba) {
  return write_png(path, w, h, PNG_COLOR_TYPE_RGB_ALPHA, 4, rgba, nullptr, png_create::replace);
}

#else
// A build without libpng (a browser build without web/build's) writes no
// pictures.
bool write_png_indexed(const std::string&, int, int, const uint8_t*, const uint8_t*, png_create) { return false; }
bool write_png_rgb(const std::string&, int, int, const uint8_t*, png_create) { return false; }
bool write_png_rgba(const std::string&, int, int, const uint8_t*) { return false; }
#endif
