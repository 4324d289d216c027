// --record: the whole show rendered to a video with sound.
#pragma once
#include <string>
struct frame_sink;
frame_sink* make_record_sink(const std::string& path, int fps);
