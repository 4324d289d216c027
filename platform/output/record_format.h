// What a recording is made of, chosen by the file's extension: the
// container, the codecs that suit it and the pixels the show hands its video
// encoder, made from the palette so that the encoder converts nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct record_format {
  const char* ext;    // ".mp4", lower case
  const char* muxer;  // ffmpeg's name of the container
  bool lossless;      // the video keeps every RGB value (lossless H.264 in RGB)
  std::vector<std::string> audio;  // ffmpeg's options for the sound
};

// The format of a video (path ends in .mp4, .mkv or .webm, in any case) or
// of the sound alone (.wav, .flac); nullptr for any other name.
const record_format* record_video_format(const std::string& path);
const record_format* record_sound_format(const std::string& path);
// The extensions there are, for the line that turns another one down:
// ".mp4, .mkv or .webm".
std::string record_video_extensions();
std::string record_sound_extensions();

// ffmpeg's options for the video: the codec, and the pixel format at the
// recording's scale (1 to 6, each show pixel an N x N square).
std::vector<std::string> record_video_options(const record_format& f, int scale);

// One presented frame as the video encoder takes it, 640 x 480: planar
// yuv444p (BT.601, limited range) or, for a lossless format, bgr24.
struct record_frame {
  const char* pix_fmt;
  std::vector<uint8_t> bytes;
  explicit record_frame(bool lossless);
  void fill(const uint8_t* pixels, const uint8_t* dac);
};
