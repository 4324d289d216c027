// A child ffmpeg that encodes what it is fed through a pipe into a file.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct record_encoder {
  int pid = -1, fd = -1;
  int spawn_error = 0;  // errno when ffmpeg could not be started
  // Starts "ffmpeg -i pipe:0" with the input options before it and the
  // output options after it, through a pipe of about `buffer` bytes; false
  // when ffmpeg can't be started.
  bool start(const std::vector<std::string>& input, const std::vector<std::string>& output, size_t buffer);
  bool feed(const void* data, size_t n);
  // Ends the input and waits for ffmpeg: true when it wrote its file (or
  // was never started).
  bool finish();
};

// ffmpeg's command line: the options every run takes, then args.
std::vector<std::string> ffmpeg_command(const std::vector<std::string>& args);
// Runs ffmpeg on files and waits for it; true when it succeeded.
bool ffmpeg_run(const std::vector<std::string>& args);
