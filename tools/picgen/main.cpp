// picgen: writes every picture of the show, the caption font and the setup
// screen into a directory. Fixed seeds: every run gives the same bytes.
//   picgen OUTDIR [NAME...]   (only the named files, for a quick look)
#include <cstdio>
#include <future>
#include <string>
#include <vector>
#include "pcx.h"
#include "pictures.h"

namespace {
struct Entry {
  const char* name;
  Picture (*make)();
};
constexpr Entry kPictures[] = {
    {"font24.dat", make_font24}, {"setup.pcx", make_setup},     {"screen1.pcx", make_screen1},
    {"screen2.pcx", make_screen2}, {"screen3.pcx", make_screen3}, {"screen4.pcx", make_screen4},
    {"screen5.pcx", make_screen5}, {"title.pcx", make_title},     {"test.pcx", make_test},
    {"test1.pcx", make_test1},     {"tex.pcx", make_tex},         {"tex1.pcx", make_tex1},
    {"tex2.pcx", make_tex2},       {"tex3.pcx", make_tex3},       {"bump.pcx", make_bump},
};
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: picgen OUTDIR [NAME...]\n");
    return 2;
  }
  std::string dir = argv[1];
  // Each picture depends on nothing but its own fixed seeds, so they are
  // drawn side by side; the files are the same whatever the order.
  std::vector<std::future<bool>> jobs;
  std::vector<std::string> paths;
  for (const Entry& e : kPictures) {
    bool wanted = argc == 2;
    for (int i = 2; i < argc; ++i) wanted = wanted || e.name == std::string(argv[i]);
    if (!wanted) continue;
    paths.push_back(dir + "/" + e.name);
    jobs.push_back(std::async(std::launch::async, [path = paths.back(), make = e.make] { return write_pcx(path, make()); }));
  }
  int rc = 0;
  for (size_t i = 0; i < jobs.size(); ++i)
    if (!jobs[i].get()) {
      std::fprintf(stderr, "picgen: cannot write %s\n", paths[i].c_str());
      rc = 1;
    }
  return rc;
}
