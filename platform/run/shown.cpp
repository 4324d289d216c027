/*
 * Keeps a copy of the last frame handed in, so a screenshot taken later holds what was presented
 * even if the frame memory or palette has changed since. The copy goes to the writer set through
 * shown_on_write; without one, or before the first frame, a screenshot does nothing.
 */
#include "platform/run/shown.h"

#include "platform/host/saved.h"

#include <cstdio>
#include <cstring>

static long shown_n = 0;
static uint8_t shown_pixels[640 * 480];
static uint8_t shown_dac[768];
static bool (*writer)(const std::string&, const uint8_t*, const uint8_t*) = nullptr;
static std::string shot_dir = ".";

void shown_keep(long n, const uint8_t* pixels, const uint8_t* dac) {
  shown_n = n;
  std::memcpy(shown_pixels, pixels, sizeof shown_pixels);
  std::memcpy(shown_dac, dac, sizeof shown_dac);
}

void shown_on_write(bool (*write)(const std::string&, const uint8_t*, const uint8_t*), const std::string& dir) {
  writer = write;
  shot_dir = dir;
}

void shown_screenshot() {
  if (!shown_n || !writer) return;
  char name[32];
  // Zero-padded to six digits: presentation 42 gives /quillon-000042.png after the directory.
  std::snprintf(name, sizeof name, "/quillon-%06ld.png", shown_n);
  std::string path = shot_dir + name;
  if (writer(path, shown_pixels, shown_dac)) {
    std::printf("screenshot: %s\n", path.c_str());
    std::fflush(stdout);
    host_file_saved(path);
  } else {
    std::fprintf(stderr, "quillon: can't write %s\n", path.c_str());
  }
}
