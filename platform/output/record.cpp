#include "platform/output/record.h"

#include "platform/host/files.h"
#include "platform/host/process.h"
#include "platform/host/signals.h"
#include "platform/output/failure.h"
#include "platform/output/record_encoder.h"
#include "platform/output/record_format.h"
#include "platform/run/exit.h"
#include "platform/run/sink.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A path given as ffmpeg's file: URL, so that no name is taken for a protocol.
std::string file_url(const std::string& path) { return "file:" + path; }

struct record_sink : frame_sink {
  record_request what;
  record_audio audio;
  const record_format* video_format = nullptr;
  const record_format* sound_format = nullptr;
  std::string video_tmp, audio_tmp;
  record_encoder video, sound, sound_alone;
  bool failed = false, done = false;
  std::vector<int16_t> samples;
  long frames = 0;
  long long audio_frames = 0;
  long long hold = 0;  // thousandths of a frame not yet shown
  std::string step = "start";
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now(), last_progress{};
  bool tty = host_stderr_is_terminal();
  record_frame converted{false};  // the last frame, as the video encoder takes it

  record_sink(const record_request& w, const record_audio& a) : what(w), audio(a) {
    video_format = pick_video();
    sound_format = pick_sound();
    host_ignore_broken_pipe();  // a dead encoder shows as a write error
    if (video_format) {
      converted = record_frame(video_format->lossless);
      start_video();
    }
    if (sound_format && !sound_alone.start(pcm_input(), sound_options(*sound_format, what.sound), 1 << 16))
      cannot_start(what.sound, why_not_started(sound_alone));
  }

  const record_format* pick_video() {
    if (what.video.empty()) return nullptr;
    const record_format* f = record_video_format(what.video);
    if (!f) cannot_start(what.video, ("the name must end in " + record_video_extensions()).c_str());
    return f;
  }

  const record_format* pick_sound() {
    if (what.sound.empty()) return nullptr;
    const record_format* f = record_sound_format(what.sound);
    if (!f) cannot_start(what.sound, ("the name must end in " + record_sound_extensions()).c_str());
    return f;
  }

  std::vector<std::string> pcm_input() const {
    return {"-f", "s16le", "-ar", std::to_string(audio.rate), "-ac", "2"};
  }

  static std::vector<std::string> sound_options(const record_format& f, const std::string& out) {
    std::vector<std::string> o = {"-vn"};
    o.insert(o.end(), f.audio.begin(), f.audio.end());
    o.insert(o.end(), {"-f", f.muxer, file_url(out)});
    return o;
  }

  void start_video() {
    video_tmp = host_temp_beside(what.video, "video", nullptr);
    audio_tmp = host_temp_beside(what.video, "audio", nullptr);
    if (video_tmp.empty() || audio_tmp.empty()) cannot_start(what.video, "can't write beside it");
    std::vector<std::string> in = {"-f", "rawvideo", "-pixel_format", converted.pix_fmt, "-video_size", "640x480",
                                   "-framerate", std::to_string(what.fps)};
    std::vector<std::string> out = {"-an"};
    std::vector<std::string> codec = record_video_options(*video_format, what.scale);
    out.insert(out.end(), codec.begin(), codec.end());
    out.insert(out.end(), {"-f", video_format->muxer, file_url(video_tmp)});
    if (!video.start(in, out, converted.bytes.size())) cannot_start(what.video, why_not_started(video));
    if (!sound.start(pcm_input(), sound_options(*video_format, audio_tmp), 1 << 16))
      cannot_start(what.video, why_not_started(sound));
  }

  static const char* why_not_started(const record_encoder& e) {
    return e.spawn_error == ENOMEM ? nullptr : "can't start ffmpeg";
  }

  // Nothing has run yet: better to stop than to play the whole show for a
  // recording that can't be made. Null why: there was no memory to start
  // the encoder, which ends the run as running out of memory does.
  [[noreturn]] void cannot_start(const std::string& path, const char* why) {
    if (why) std::fprintf(stderr, "quillon: can't record %s: %s\n", path.c_str(), why);
    for (record_encoder* e : {&video, &sound, &sound_alone}) e->finish();
    remove_temporaries();
    if (!why) sys_out_of_memory();
    sys_exit(2);
  }

  void remove_temporaries() {
    if (!video_tmp.empty()) host_remove_regular(video_tmp.c_str());
    if (!audio_tmp.empty()) host_remove_regular(audio_tmp.c_str());
  }

  // The first failure is the one reported; the recording stops there, and
  // the run ends with exit_output_failed.
  void fail(const std::string& path, const std::string& why) {
    if (failed) return;
    failed = true;
    if (tty && frames) std::fputc('\n', stderr);  // below the progress line
    sys_output_failed(("recording " + path + " failed: " + why).c_str());
  }

  // One frame of video (the last one) and its share of the sound.
  void emit() {
    if (failed) return;
    if (video_format && !video.feed(converted.bytes.data(), converted.bytes.size())) {
      fail(what.video, "ffmpeg stopped taking frames");
      return;
    }
    ++frames;
    long long target = (long long)frames * audio.rate / what.fps;
    size_t n = size_t(target - audio_frames);
    samples.resize(n * 2);
    audio.render(samples.data(), n);
    audio_frames = target;
    size_t bytes = n * 2 * sizeof(int16_t);
    if (video_format && !sound.feed(samples.data(), bytes)) fail(what.video, "ffmpeg stopped taking the sound");
    if (sound_format && !sound_alone.feed(samples.data(), bytes)) fail(what.sound, "ffmpeg stopped taking the sound");
    if (!failed) progress(false);
  }

  void progress(bool final) {
    auto now = std::chrono::steady_clock::now();
    if (!final && now - last_progress < std::chrono::milliseconds(tty ? 200 : 10000)) return;
    last_progress = now;
    double seconds = double(frames) / what.fps;
    double wall = std::chrono::duration<double>(now - started).count();
    std::fprintf(stderr, "%srecording %-12s frames %7ld  video %8.2f s  speed %6.2fx%s", tty ? "\r" : "",
                 step.c_str(), frames, seconds, wall > 0 ? seconds / wall : 0.0, tty ? "\x1b[K" : "\n");
    std::fflush(stderr);
  }

  void present(const frame_info& fi) override {
    step = fi.step;
    if (video_format) converted.fill(fi.pixels, fi.dac);
    emit();
  }

  void wait(unsigned ms) override {
    hold += (long long)ms * what.fps;
    long long n = hold / 1000;
    hold %= 1000;
    while (n-- > 0 && !failed) emit();
  }

  // The video and its sound, each encoded, into one file.
  void put_together() {
    std::vector<std::string> args = {"-i", file_url(video_tmp), "-i", file_url(audio_tmp), "-map", "0:v", "-map", "1:a",
                                     "-c", "copy"};
    if (!std::strcmp(video_format->muxer, "mp4")) args.insert(args.end(), {"-movflags", "+faststart"});
    args.insert(args.end(), {"-f", video_format->muxer, file_url(what.video)});
    if (ffmpeg_run(args)) return;
    fail(what.video, "ffmpeg could not put the video and its sound together");
    host_remove_regular(what.video.c_str());  // what ffmpeg wrote of it
  }

  void finish(int) override {
    if (done) return;
    done = true;
    // A run cut short records nothing: the encoders are let go, and what
    // they wrote goes.
    if (output_cut_short()) failed = true;
    if (!failed && frames == 0) emit();  // a run that showed nothing still gives a valid file
    if (tty && frames) progress(true), std::fputc('\n', stderr);
    bool video_ok = video.finish(), sound_ok = sound.finish(), alone_ok = sound_alone.finish();
    if (!video_ok) fail(what.video, "ffmpeg could not encode the video");
    if (!sound_ok) fail(what.video, "ffmpeg could not encode the sound");
    if (!alone_ok) fail(what.sound, "ffmpeg could not encode the sound");
    if (!failed && video_format) put_together();
    remove_temporaries();
    if (failed) {
      if (sound_format) output_discard(what.sound);  // what ffmpeg wrote of it
      return;
    }
    for (const std::string* p : {&what.video, &what.sound})
      if (!p->empty())
        std::fprintf(stderr, "quillon: recorded %s (%ld frames, %.2f s at %d fps)\n", p->c_str(), frames,
                     double(frames) / what.fps, what.fps);
  }
};

}  // namespace

std::unique_ptr<frame_sink> make_record_sink(const record_request& what, const record_audio& audio) {
  return std::make_unique<record_sink>(what, audio);
}
