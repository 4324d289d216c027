/*
 * Keeps a copy of the presented frame and writes it out as PNG on request. shown_keep overwrites
 * the static buffers with pixels and palette, shown_on_write sets the writers and the directory,
 * and shown_screenshot joins the two. Until both have been called it returns an empty string and
 * writes nothing.
 */
#include "platform/run/shown.h"

#include "platform/host/files.h"
#include "platform/host/saved.h"
#include "platform/host/window.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

static long shown_n = 0;
static uint8_t shown_pixels[640 * 480];
static uint8_t shown_dac[768];
static shown_writers writers{nullptr, nullptr};
static std::string shot_dir = ".";

void shown_keep(long n, const uint8_t* pixels, const uint8_t* dac) {
  shown_n = n;
  std::memcpy(shown_pixels, pixels, sizeof shown_pixels);
  std::memcpy(shown_dac, dac, sizeof shown_dac);
}

void shown_on_write(const shown_writers& w, const std::string& dir) {
  writers = w;
  shot_dir = dir;
}

// Writes stem.png, or the first of stem-2.png, stem-3.png, ... not there
// yet; the path written, or "" (errno says why).
static std::string write_unused(const std::string& stem, const std::function<bool(const std::string&)>& make) {
  // The writer itself refuses an existing file, so no separate check is needed that another
  // process could outrun.
  for (int k = 1; k <= 9999; ++k) {
    std::string path = k == 1 ? stem + ".png" : stem + "-" + std::to_string(k) + ".png";
    // Cleared so that an EEXIST left by an earlier call can't pass for this attempt's.
    errno = 0;
    if (make(path)) return path;
    if (errno != EEXIST) return "";
  }
  return "";
}

static void tell(const std::string& path) {
  std::printf("screenshot: %s\n", path.c_str());
  std::fflush(stdout);
  host_file_saved(path);
}

static std::string failed(const std::string& what, const char* why) {
  std::string line = "can't write " + what + ": " + why;
  std::fprintf(stderr, "quillon: %s\n", line.c_str());
  return line;
}

std::string shown_screenshot(bool as_shown) {
  if (!shown_n || !writers.frame) return "";
  if (const char* why = host_make_dirs(shot_dir.c_str())) return failed("a screenshot into " + shot_dir, why);
  char name[32];
  // Six digits are a minimum: 42 gives /quillon-000042, and the buffer has room for the longest
  // 64-bit number.
  std::snprintf(name, sizeof name, "/quillon-%06ld", shown_n);
  std::string path = write_unused(shot_dir + name, [](const std::string& p) {
    return writers.frame(p, shown_pixels, shown_dac);
  });
  if (path.empty()) return failed("a screenshot into " + shot_dir, errno ? std::strerror(errno) : "no free name");
  tell(path);
  std::vector<uint8_t> rgb;
  int w, h;
  if (!as_shown || !writers.rgb || !host_window_shown_rgb(rgb, &w, &h)) return path;
  // Dropping ".png" keeps the chosen suffix: quillon-000042-2.png leads to
  // quillon-000042-2-shown.png.
  std::string shown = write_unused(path.substr(0, path.size() - 4) + "-shown", [&](const std::string& p) {
    return writers.rgb(p, w, h, rgb.data());
  });
  // The first file stays written and announced, though only the error is returned.
  if (shown.empty()) return failed("the picture as shown", errno ? std::strerror(errno) : "no free name");
  tell(shown);
  return path + "\n" + shown;
}
