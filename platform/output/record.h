// --record and --record-audio: the whole show rendered to a video with
// sound, or to its sound alone.
//
// Every presentation becomes one video frame at `fps`; a wait of ms holds
// the last frame for ms of video (fractions carry over to the next wait);
// the sound is rendered offline for exactly the video time of each frame.
// The container follows the file's extension (record_format.h). While the
// show runs, one ffmpeg encodes the video and another the sound, each into
// a temporary file beside the recording; when the run ends (whatever its
// exit code) the two are put together into the recording without encoding
// again. The sound alone is encoded straight into its file, from the same
// samples. A recording that cannot start (an unknown extension, no ffmpeg,
// nowhere to write) ends the run with code 2; one that fails later (ffmpeg
// fails, the disk fills) stops at once, leaves no file, and the run ends
// with exit_output_failed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
struct frame_sink;

// Where the recording's sound comes from: render fills the next frames
// (interleaved 16-bit stereo at rate frames a second).
struct record_audio {
  int rate;
  void (*render)(int16_t* lr, size_t frames);
};

struct record_request {
  std::string video;  // the recording, or "" for none
  std::string sound;  // the sound alone, or ""
  int fps = 30;
  int scale = 1;      // each show pixel an N x N square, 1 to 6
};

std::unique_ptr<frame_sink> make_record_sink(const record_request& what, const record_audio& audio);
