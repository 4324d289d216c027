// A stand-in for ffmpeg in the Windows recording check (Wine gives a Linux
// ffmpeg no standard input): the recorder's two calls, told apart by their
// inputs. Encoding ("-i pipe:0"): reads the frames from standard input and
// writes "video BYTES" to the output. Muxing (two "-i file:" inputs): writes
// the first input's text and "audio BYTES" (the second input's size). The
// output is the last argument, without its "file:".
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

static std::string path_of(const std::string& a) { return a.rfind("file:", 0) == 0 ? a.substr(5) : a; }

static long long size_of(const std::string& path, std::string* text) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  long long n = 0;
  char buf[1 << 16];
  for (size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0; n += (long long)got)
    if (text) text->append(buf, got);
  std::fclose(f);
  return n;
}

int main(int argc, char** argv) {
  std::vector<std::string> inputs;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "-i") inputs.push_back(argv[i + 1]);
  if (argc < 2 || inputs.empty()) return 2;
  std::string out;
  if (inputs[0] == "pipe:0") {
    _setmode(0, _O_BINARY);
    long long n = 0;
    char buf[1 << 16];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, stdin)) > 0; n += (long long)got) {
    }
    out = "video " + std::to_string(n) + "\n";
  } else {
    if (inputs.size() < 2) return 2;
    std::string video;
    if (size_of(path_of(inputs[0]), &video) < 0) return 3;
    long long audio = size_of(path_of(inputs[1]), nullptr);
    if (audio < 0) return 3;
    out = video + "audio " + std::to_string(audio) + "\n";
  }
  std::FILE* f = std::fopen(path_of(argv[argc - 1]).c_str(), "wb");
  if (!f || std::fputs(out.c_str(), f) < 0 || std::fclose(f) != 0) return 4;
  return 0;
}
