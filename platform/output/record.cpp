#include "platform/output/record.h"

#include "platform/host/files.h"
#include "platform/host/process.h"
#include "platform/host/signals.h"
#include "platform/output/failure.h"
#include "platform/run/exit.h"
#include "platform/run/sink.h"
#include "platform/host/colour.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int width = 640, height = 480;

struct record_sink : frame_sink {
  std::string path;
  int fps;
  record_audio audio;
  std::string video_tmp, audio_tmp;
  int encoder = -1;
  int video_fd = -1;
  FILE* sound_file = nullptr;
  bool failed = false, done = false;
  std::vector<uint8_t> rgb = std::vector<uint8_t>(size_t(width) * height * 3, 0);  // the last frame
  std::vector<int16_t> sound;
  long frames = 0;
  long long audio_frames = 0;
  long long hold = 0;  // thousandths of a frame not yet shown
  std::string step = "start";
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now(), last_progress{};
  bool tty = host_stderr_is_terminal();

  record_sink(const std::string& p, int f, const record_audio& a) : path(p), fps(f), audio(a) {
    host_ignore_broken_pipe();  // a dead encoder shows as a write error
    int afd = -1;
    video_tmp = host_temp_beside(path, "video", nullptr);
    audio_tmp = host_temp_beside(path, "audio", &afd);
    if (video_tmp.empty() || audio_tmp.empty() || !(sound_file = host_fdopen(afd, "wb"))) cannot_start("can't write beside it");
    int fds[2];
    if (!host_pipe(fds)) cannot_start("no pipe to the encoder");
    encoder = host_spawn({"ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error", "-y", "-f", "rawvideo",
                     "-pixel_format", "rgb24", "-video_size", "640x480", "-framerate", std::to_string(fps), "-i",
                     "pipe:0", "-an", "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
                     "-f", "mp4", "file:" + video_tmp},
                    fds[0]);
    int spawn_err = errno;
    host_close(fds[0]);
    video_fd = fds[1];
    if (encoder < 0) cannot_start(spawn_err == ENOMEM ? nullptr : "can't start ffmpeg");
  }

  // Nothing has run yet: better to stop than to play the whole show for a
  // recording that can't be made. Null why: there was no memory to start
  // the encoder, which ends the run as running out of memory does.
  [[noreturn]] void cannot_start(const char* why) {
    if (why) std::fprintf(stderr, "quillon: can't record %s: %s\n", path.c_str(), why);
    if (video_fd >= 0) host_close(video_fd);
    if (sound_file) std::fclose(sound_file);
    if (!video_tmp.empty()) host_remove_regular(video_tmp.c_str());
    if (!audio_tmp.empty()) host_remove_regular(audio_tmp.c_str());
    if (!why) sys_out_of_memory();
    sys_exit(2);
  }

  // The first failure is the one reported; the recording stops there, and
  // the run ends with exit_output_failed.
  void fail(const std::string& why) {
    if (failed) return;
    failed = true;
    if (tty && frames) std::fputc('\n', stderr);  // below the progress line
    sys_output_failed(("recording " + path + " failed: " + why).c_str());
  }

  // One frame of video (the last one) and its share of the sound.
  void emit() {
    if (failed) return;
    if (!host_write_all(video_fd, rgb.data(), rgb.size())) {
      fail("ffmpeg stopped taking frames");
      return;
    }
    ++frames;
    long long target = (long long)frames * audio.rate / fps;
    size_t n = size_t(target - audio_frames);
    sound.resize(n * 2);
    audio.render(sound.data(), n);
    if (std::fwrite(sound.data(), sizeof(int16_t), n * 2, sound_file) != n * 2) fail("can't write the sound");
    audio_frames = target;
    progress(false);
  }

  void progress(bool final) {
    auto now = std::chrono::steady_clock::now();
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
    uint8_t lut[256][3];
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c) lut[i][c] = dac_level8(fi.dac[i * 3 + c]);
    uint8_t* o = rgb.data();
    for (int i = 0; i < width * height; ++i, o += 3) std::memcpy(o, lut[fi.pixels[i]], 3);
    emit();
  }

  void wait(unsigned ms) override {
    hold += (long long)ms * fps;
    long long n = hold / 1000;
    hold %= 1000;
    while (n-- > 0 && !failed) emit();
  }

  void finish(int) override {
    if (done) return;
    done = true;
    // A run cut short records nothing: the encoder is let go, and what it
    // wrote goes with the sound.
    if (output_cut_short()) failed = true;
    if (!failed && frames == 0) emit();  // a run that showed nothing still gives a valid file
    if (tty && frames) progress(true), std::fputc('\n', stderr);
    if (sound_file && std::fclose(sound_file) != 0) fail("can't write the sound");
    sound_file = nullptr;
    if (video_fd >= 0) host_close(video_fd);
    video_fd = -1;
    if (encoder > 0 && !host_reap(encoder)) fail("ffmpeg could not encode the video");
    if (!failed) {
      int mux = host_spawn({"ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error", "-y", "-i", "file:" + video_tmp, "-f",
                         "s16le", "-ar", std::to_string(audio.rate), "-ac", "2", "-i", "file:" + audio_tmp, "-map", "0:v",
                         "-map", "1:a", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart",
                         "-f", "mp4", "file:" + path},
                        -1);
      if (mux < 0 || !host_reap(mux)) {
        fail("ffmpeg could not mux the sound into it");
        host_remove_regular(path.c_str());  // what ffmpeg wrote of it
      }
    }
    if (!video_tmp.empty()) host_remove_regular(video_tmp.c_str());
    if (!audio_tmp.empty()) host_remove_regular(audio_tmp.c_str());
    if (!failed)
      std::fprintf(stderr, "quillon: recorded %s (%ld frames, %.2f s at %d fps)\n", path.c_str(), frames,
                   double(frames) / fps, fps);
  }
};

}  // namespace

std::unique_ptr<frame_sink> make_record_sink(const std::string& path, int fps, const record_audio& audio) {
  return std::make_unique<record_sink>(path, fps, audio);
}
