// The host's processes and raw descriptors, for the outputs that hand their
// work to other programs (the video encoder) or measure this one.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Starts a program with an argument vector (no shell), in its own process
// group so that a Ctrl+C meant for the show does not cut it short. stdin_fd,
// if not -1, becomes its standard input. Returns the process id, or -1 with
// the reason in errno.
int host_spawn(const std::vector<std::string>& args, int stdin_fd);
// Waits for the process; true when it exited with 0.
bool host_reap(int pid);
// A pipe whose ends are closed in started programs; false when none.
bool host_pipe(int fds[2]);
// Asks for a pipe buffer of about `bytes` (the write end's fd); as large as
// the system allows, or left as it is where it can't be changed.
void host_pipe_buffer(int fd, size_t bytes);
bool host_write_all(int fd, const void* data, size_t n);
void host_close(int fd);
std::FILE* host_fdopen(int fd, const char* mode);
// A fresh temporary file beside path ("path.tag.XXXXXX"); returns its name
// ("" on failure). With fd_out the file stays open there.
std::string host_temp_beside(const std::string& path, const char* tag, int* fd_out);
bool host_stderr_is_terminal();
// The largest resident memory of this process so far, in KB.
long host_peak_memory_kb();
