#include "driver/extraction.h"

#include "archive/arj.h"
#include "platform/host/files.h"
#include "platform/host/tempdir.h"
#include "platform/run/datadir.h"
#include "platform/run/exit.h"

#include <cstdio>

static host_private_dir private_dir;

const std::string& extraction_path() { return private_dir.path; }

// The directory must take new files and leave room for the members' names
// behind it; otherwise every member would be skipped and the show would
// end later on a file it cannot open.
static void check_room() {
  constexpr size_t longest_member = 12;  // an 8.3 name
  const std::string& path = private_dir.path;
  const char* why = path.size() + 1 + longest_member + 1 > sizeof fname ? "name too long" : host_dir_unusable(path.c_str());
  if (!why) return;
  std::fprintf(stderr, "quillon: can't extract into the directory %s: %s\n", path.c_str(), why);
  sys_exit(1);
}

void extraction_begin(const std::string& parent) {
  // The parent is checked first so that its problem is named as such.
  if (const char* why = host_dir_unusable(parent.c_str())) {
    std::fprintf(stderr, "quillon: can't extract into the directory %s: %s\n", parent.c_str(), why);
    sys_exit(1);
  }
  host_remove_stale_dirs(parent);
  if (const char* why = host_make_private_dir(parent, private_dir)) {
    std::fprintf(stderr, "quillon: can't make a private extraction directory in %s: %s\n", parent.c_str(), why);
    sys_exit(1);
  }
  // Members are joined to the path with one separator.
  dir = private_dir.path + "/";
  check_room();
  arj::set_fatal_hook(sys_exit);
  execute_cmd(dir.c_str());
}

void extraction_end() { host_remove_private_dir(private_dir); }
