// --record: the whole show rendered to a video with sound.
//
// Every presentation becomes one video frame at `fps`; a wait of ms holds
// the last frame for ms of video (fractions carry over to the next wait);
// the music is rendered offline for exactly the video time of each frame.
// The video is encoded by ffmpeg (H.264, yuv420p) while the show runs; the
// sound goes to a temporary file and is muxed in (AAC) when the run ends,
// whatever its exit code. The file is an MP4 whatever its name. A recording
// that cannot start (no ffmpeg, nowhere to write) ends the run with code 2.
#pragma once
#include <string>
struct frame_sink;
frame_sink* make_record_sink(const std::string& path, int fps);
