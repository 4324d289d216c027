// --record: the whole show rendered to a video with sound.
//
// Every presentation becomes one video frame at `fps`; a wait of ms holds
// the last frame for ms of video (fractions carry over to the next wait);
// the sound is rendered offline for exactly the video time of each frame.
// The video is encoded by ffmpeg (H.264, yuv420p) while the show runs; the
// sound goes to a temporary file and is muxed in (AAC) when the run ends,
// whatever its exit code. The file is an MP4 whatever its name. A recording
// that cannot start (no ffmpeg, nowhere to write) ends the run with code 2;
// one that fails later (ffmpeg fails, the disk fills) stops at once, leaves
// no file, and the run ends with exit_output_failed.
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

std::unique_ptr<frame_sink> make_record_sink(const std::string& path, int fps, const record_audio& audio);
