/*
 * Streams data into a child ffmpeg. start makes a pipe and spawns the child on its read end, feed
 * writes to the other end, and finish closes that end and collects the exit result. ffmpeg_run
 * instead runs a job to its end without a pipe.
 */
#include "platform/output/record_encoder.h"

#include "platform/host/process.h"

#include <cerrno>

std::vector<std::string> ffmpeg_command(const std::vector<std::string>& args) {
  std::vector<std::string> c = {"ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error", "-y"};
  c.insert(c.end(), args.begin(), args.end());
  return c;
}

bool ffmpeg_run(const std::vector<std::string>& args) {
  int pid = host_spawn(ffmpeg_command(args), -1);
  return pid >= 0 && host_reap(pid);
}

bool record_encoder::start(const std::vector<std::string>& input, const std::vector<std::string>& output,
                           size_t buffer) {
  int fds[2];
  if (!host_pipe(fds)) return false;
  // A pipe that holds a whole frame lets the show hand it over in one go.
  host_pipe_buffer(fds[1], buffer);
  std::vector<std::string> args = input;
  args.insert(args.end(), {"-i", "pipe:0"});
  args.insert(args.end(), output.begin(), output.end());
  pid = host_spawn(ffmpeg_command(args), fds[0]);
  // Taken before host_close, which may change errno.
  spawn_error = pid < 0 ? errno : 0;
  host_close(fds[0]);
  // Kept even when the spawn failed: finish must still be called to close it.
  fd = fds[1];
  return pid >= 0;
}

bool record_encoder::feed(const void* data, size_t n) { return host_write_all(fd, data, n); }

bool record_encoder::finish() {
  // Closed before the wait: ffmpeg reads until its input ends, so reaping first could wait
  // forever.
  if (fd >= 0) host_close(fd);
  fd = -1;
  bool ok = pid < 0 || host_reap(pid);
  // With both reset, a second call does nothing and returns true, even after a failure.
  pid = -1;
  return ok;
}
