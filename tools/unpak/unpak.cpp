// unpak ARCHIVE [DIR]: extracts every member of an ARJ archive into DIR (the
// current directory by default) with the show's own reader, messages and
// rules. unpak -l ARCHIVE: lists the members and checks their data.
#include "archive/arj.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static void sys_exit(int code) {
  std::fflush(stdout);
  std::exit(code);
}

static void usage() {
  std::fprintf(stderr,
               "usage: unpak ARCHIVE [DIR]   extract every member into DIR (default: .)\n"
               "       unpak -l ARCHIVE      list the members and check their CRC\n");
  sys_exit(2);
}

int main(int argc, char** argv) {
  if (argc == 3 && !std::strcmp(argv[1], "-l")) {
    arj::list_archive(argv[2]);
    sys_exit(0);
  }
  if (argc < 2 || argc > 3 || argv[1][0] == '-') usage();
  std::string prefix = argc == 3 ? argv[2] : "";
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  arj::extract_archive(argv[1], prefix.c_str());
  sys_exit(0);
}
