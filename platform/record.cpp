/*
 * Streams the show's frames as raw RGB into a child ffmpeg and writes the matching sound to a
 * temporary file, then joins the two. present() converts the picture and calls emit(), while
 * wait() calls emit() again on the same buffer. emit() derives the sound's length from the number
 * of frames written, which keeps both streams in step. finish() has to end ffmpeg's input, reap it
 * and close the sound file before the second ffmpeg reads the results. The first failure sets
 * failed, after which no more frames are sent, but finish() still cleans up.
 */
#include "platform/record.h"

#include "music/player.h"
#include "platform/sink.h"
#include "platform/system.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The encoder is told the same size as the literal "640x480" in the constructor, so the two must
// change together.
constexpr int width = 640, height = 480;

// Starts a program with an argument vector (no shell), in its own process
// group so that a Ctrl+C meant for the show does not cut the encoder short.
// stdin_fd, if not -1, becomes its standard input. Returns the pid or -1.
pid_t spawn(const std::vector<std::string>& args, int stdin_fd) {
  // The pointers lead into the strings of args, which outlive the call; the list has to end in a
  // null pointer.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&attr);
  // The duplicate on descriptor 0 does not carry the close-on-exec flag, so it survives into the
  // child while the original pipe end closes.
  if (stdin_fd >= 0) posix_spawn_file_actions_adddup2(&fa, stdin_fd, 0);
  sigset_t def;
  sigemptyset(&def);
  sigaddset(&def, SIGPIPE);  // ignored here, but not in the child
  posix_spawnattr_setsigdefault(&attr, &def);
  posix_spawnattr_setpgroup(&attr, 0);
  // Without these flags the signal set and the process group given above would be ignored.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  // Searches PATH for the program and returns an error number instead of setting errno.
  int rc = posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  return rc == 0 ? pid : -1;
}

// Waits for the child; true when it exited with 0.
bool reap(pid_t pid) {
  int st = 0;
  // A signal can interrupt the wait while the child still runs, so only other errors give up.
  while (waitpid(pid, &st, 0) < 0)
    if (errno != EINTR) return false;
  // A child killed by a signal counts as failed too.
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

// A pipe may take only part of a 921600-byte frame at a time, so this goes on from where the last
// write stopped. False means that the data may have been written in part.
bool write_all(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

// A fresh temporary file beside the output; returns its name ("" on failure).
std::string temp_beside(const std::string& path, const char* tag, int* fd_out) {
  // mkostemp replaces the six X's in place, hence the writable, null-terminated copy of the name.
  std::string t = path + "." + tag + ".XXXXXX";
  std::vector<char> buf(t.begin(), t.end());
  buf.push_back(0);
  int fd = mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) return "";
  // Without fd_out only the name is wanted: the empty file stays to hold it, and ffmpeg's -y lets
  // it be overwritten.
  if (fd_out) *fd_out = fd;
  else ::close(fd);
  return buf.data();
}

struct record_sink : frame_sink {
  std::string path;
  int fps;
  std::string video_tmp, audio_tmp;
  pid_t encoder = -1;
  int video_fd = -1;
  FILE* audio = nullptr;
  bool failed = false, done = false;
  // Starts out black, so a wait before the first presentation records black frames.
  std::vector<uint8_t> rgb = std::vector<uint8_t>(size_t(width) * height * 3, 0);  // the last frame
  std::vector<int16_t> sound;
  long frames = 0;
  long long audio_frames = 0;
  long long hold = 0;  // thousandths of a frame not yet shown
  std::string step = "start";
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now(), last_progress{};
  bool tty = isatty(2);

  record_sink(const std::string& p, int f) : path(p), fps(f) {
    std::signal(SIGPIPE, SIG_IGN);  // a dead encoder shows as a write error
    int afd = -1;
    video_tmp = temp_beside(path, "video", nullptr);
    audio_tmp = temp_beside(path, "audio", &afd);
    if (video_tmp.empty() || audio_tmp.empty() || !(audio = fdopen(afd, "wb"))) cannot_start("can't write beside it");
    int fds[2];
    // Close-on-exec keeps the write end out of ffmpeg; if the child held it as well, it would
    // never see its input end.
    if (pipe2(fds, O_CLOEXEC) != 0) cannot_start("no pipe to the encoder");
    // The parent closes its copy of the read end right after this, so that a write fails once
    // ffmpeg is gone instead of blocking on a full pipe.
    encoder = spawn({"ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error", "-y", "-f", "rawvideo",
                     "-pixel_format", "rgb24", "-video_size", "640x480", "-framerate", std::to_string(fps), "-i",
                     "pipe:0", "-an", "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
                     "-f", "mp4", "file:" + video_tmp},
                    fds[0]);
    ::close(fds[0]);
    // Stored before the check below, so that cannot_start() closes it.
    video_fd = fds[1];
    if (encoder < 0) cannot_start("can't start ffmpeg");
  }

  // Nothing has run yet: better to stop than to play the whole show for a
  // recording that can't be made.
  [[noreturn]] void cannot_start(const char* why) {
    // The members set so far tell what there is to undo: -1, null or an empty name means that step
    // was not reached.
    std::fprintf(stderr, "quillon: can't record %s: %s\n", path.c_str(), why);
    if (video_fd >= 0) ::close(video_fd);
    if (audio) std::fclose(audio);
    if (!video_tmp.empty()) std::remove(video_tmp.c_str());
    if (!audio_tmp.empty()) std::remove(audio_tmp.c_str());
    sys_exit(2);
  }

  void fail(const std::string& why) {
    // Only the first reason is printed, since later failures tend to follow from it.
    if (!failed) std::fprintf(stderr, "\nquillon: recording failed: %s\n", why.c_str());
    failed = true;
  }

  // One frame of video (the last one) and its share of the sound.
  void emit() {
    if (failed) return;
    if (!write_all(video_fd, rgb.data(), rgb.size())) {
      fail("ffmpeg stopped taking frames");
      return;
    }
    ++frames;
    // Counts from the start of the recording, so rounding never adds up. At 1000 samples a second
    // and 30 fps, for example, the totals 33, 66 and 100 give frames of 33, 33 and 34 samples.
    long long target = (long long)frames * player_rate / fps;
    size_t n = size_t(target - audio_frames);
    // Two channels, so each sample frame takes two values.
    sound.resize(n * 2);
    player_render(sound.data(), n);
    if (std::fwrite(sound.data(), sizeof(int16_t), n * 2, audio) != n * 2) fail("can't write the sound");
    audio_frames = target;
    progress(false);
  }

  void progress(bool final) {
    auto now = std::chrono::steady_clock::now();
    // A terminal line is refreshed at most every 200 ms; output that goes elsewhere gets a new
    // line at most every 10 s.
    if (!final && now - last_progress < std::chrono::milliseconds(tty ? 200 : 10000)) return;
    last_progress = now;
    double video = double(frames) / fps;
    double wall = std::chrono::duration<double>(now - started).count();
    std::fprintf(stderr, "%srecording %-12s frames %7ld  video %8.2f s  speed %6.2fx%s", tty ? "\r" : "",
                 step.c_str(), frames, video, wall > 0 ? video / wall : 0.0, tty ? "\x1b[K" : "\n");
    std::fflush(stderr);
  }

  void present(const frame_info& fi) override {
    step = fi.step;
    // Scales the 6-bit colour levels to 8 bits once per palette entry rather than per pixel: 63
    // becomes 255 and 32 becomes 129.
    uint8_t lut[256][3];
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c) lut[i][c] = uint8_t((fi.dac[i * 3 + c] & 63) * 255u / 63);
    uint8_t* o = rgb.data();
    for (int i = 0; i < width * height; ++i, o += 3) std::memcpy(o, lut[fi.pixels[i]], 3);
    emit();
  }

  void wait(unsigned ms) override {
    // At 30 fps a wait of 50 ms adds 1500, which gives one frame and leaves 500; the next 50 ms
    // make 2000, which gives two frames and leaves nothing.
    hold += (long long)ms * fps;
    long long n = hold / 1000;
    hold %= 1000;
    while (n-- > 0 && !failed) emit();
  }

  void finish(int) override {
    if (done) return;
    done = true;
    if (!failed && frames == 0) emit();  // a run that showed nothing still gives a valid file
    if (tty && frames) progress(true), std::fputc('\n', stderr);
    // Closing writes out what is still buffered, so a full disk may show only here.
    if (audio && std::fclose(audio) != 0) fail("can't write the sound");
    audio = nullptr;
    // This ends ffmpeg's input. It must come before reap(), which would otherwise wait for an
    // encoder that is itself waiting for more frames.
    if (video_fd >= 0) ::close(video_fd);
    video_fd = -1;
    if (encoder > 0 && !reap(encoder)) fail("ffmpeg could not encode the video");
    if (!failed) {
      // Copies the finished video stream as it is and encodes only the sound.
      pid_t mux = spawn({"ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error", "-y", "-i", "file:" + video_tmp, "-f",
                         "s16le", "-ar", std::to_string(player_rate), "-ac", "2", "-i", "file:" + audio_tmp, "-map", "0:v",
                         "-map", "1:a", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart",
                         "-f", "mp4", "file:" + path},
                        -1);
      if (mux < 0 || !reap(mux)) fail("ffmpeg could not mux the sound into " + path);
    }
    if (!video_tmp.empty()) std::remove(video_tmp.c_str());
    if (!audio_tmp.empty()) std::remove(audio_tmp.c_str());
    if (!failed)
      std::fprintf(stderr, "quillon: recorded %s (%ld frames, %.2f s at %d fps)\n", path.c_str(), frames,
                   double(frames) / fps, fps);
  }
};

}  // namespace

frame_sink* make_record_sink(const std::string& path, int fps) { return new record_sink(path, fps); }
