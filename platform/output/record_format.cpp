#include "platform/output/record_format.h"

#include "platform/host/colour.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace {

constexpr int width = 640, height = 480, pixels = width * height;

const record_format videos[] = {
    {".mp4", "mp4", false, {"-c:a", "aac", "-aac_coder", "fast", "-b:a", "192k"}},
    {".mkv", "matroska", true, {"-c:a", "flac"}},
    {".webm", "webm", false, {"-c:a", "libopus", "-b:a", "160k"}},
};
const record_format sounds[] = {
    {".wav", "wav", true, {"-c:a", "pcm_s16le"}},
    {".flac", "flac", true, {"-c:a", "flac"}},
};

template <size_t N>
const record_format* by_extension(const record_format (&table)[N], const std::string& path) {
  std::string lower;
  for (char c : path) lower += char(std::tolower(static_cast<unsigned char>(c)));
  for (const record_format& f : table) {
    size_t n = std::strlen(f.ext);
    if (lower.size() > n && lower.compare(lower.size() - n, n, f.ext) == 0) return &f;
  }
  return nullptr;
}

template <size_t N>
std::string extensions(const record_format (&table)[N]) {
  std::string s;
  for (size_t i = 0; i < N; ++i) s += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + table[i].ext;
  return s;
}

uint32_t clamp_round(double v) { return uint32_t(std::lround(v < 0 ? 0 : v > 255 ? 255 : v)); }

}  // namespace

const record_format* record_video_format(const std::string& path) { return by_extension(videos, path); }
const record_format* record_sound_format(const std::string& path) { return by_extension(sounds, path); }
std::string record_video_extensions() { return extensions(videos); }
std::string record_sound_extensions() { return extensions(sounds); }

std::vector<std::string> record_video_options(const record_format& f, int scale) {
  std::vector<std::string> o;
  if (scale > 1) o = {"-vf", "scale=iw*" + std::to_string(scale) + ":ih*" + std::to_string(scale) + ":flags=neighbor"};
  if (f.lossless) {
    // Lossless H.264 in RGB: a third of FFV1's size (held frames cost
    // next to nothing) in a sixth of its time.
    o.insert(o.end(), {"-c:v", "libx264rgb", "-qp", "0", "-preset", "ultrafast", "-pix_fmt", "bgr24"});
    return o;
  }
  // Full-resolution chroma at scale 1; from scale 2 on every show pixel
  // covers whole 2 x 2 chroma blocks, and 4:2:0 (which every player
  // plays) loses nothing where the scale is even.
  const char* pix = scale > 1 ? "yuv420p" : "yuv444p";
  if (!std::strcmp(f.muxer, "webm"))
    o.insert(o.end(), {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1", "-crf", "20",
                       "-b:v", "0"});
  else
    // x264's fastest preset at a high quality: one-pixel details keep their
    // colour (about 46 dB on the show's frames, where crf 18 and a slower
    // preset lose them to the neighbouring pixels), and the whole show
    // encodes in a few seconds.
    o.insert(o.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "14"});
  o.insert(o.end(), {"-pix_fmt", pix, "-colorspace", "smpte170m", "-color_range", "tv"});
  return o;
}

record_frame::record_frame(bool lossless) : pix_fmt(lossless ? "bgr24" : "yuv444p"), bytes(size_t(pixels) * 3, 0) {}

void record_frame::fill(const uint8_t* px, const uint8_t* dac) {
  bool rgb = !std::strcmp(pix_fmt, "bgr24");
  // Per colour its three bytes: B, G, R for bgr24; Y, Cb, Cr otherwise.
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i) {
    double r = dac_level8(dac[i * 3]), g = dac_level8(dac[i * 3 + 1]), b = dac_level8(dac[i * 3 + 2]);
    if (rgb)
      lut[i] = uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16;
    else
      lut[i] = clamp_round(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255) |
               clamp_round(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255) << 8 |
               clamp_round(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255) << 16;
  }
  // One look-up a pixel, whose bytes go to their places: one after the
  // other (bgr24) or one in each plane.
  uint8_t* __restrict o = bytes.data();
  if (rgb) {
    for (int i = 0; i < pixels; ++i, o += 3) {
      uint32_t v = lut[px[i]];
      o[0] = uint8_t(v), o[1] = uint8_t(v >> 8), o[2] = uint8_t(v >> 16);
    }
    return;
  }
  uint8_t *__restrict y = o, *__restrict cb = o + pixels, *__restrict cr = o + 2 * pixels;
  for (int i = 0; i < pixels; ++i) {
    uint32_t v = lut[px[i]];
    y[i] = uint8_t(v), cb[i] = uint8_t(v >> 8), cr[i] = uint8_t(v >> 16);
  }
}
