// unpak ARCHIVE [DIR]: extracts every member of an ARJ archive into DIR (the
// current directory by default) with the show's own reader, messages and
// rules. unpak -l ARCHIVE: lists the members and checks their data.
//
// Unlike the show, which takes what it can and goes on, the tool says when
// the result is not the archive's whole content: every member that was
// skipped, is damaged (its data does not match its CRC: not written) or
// could not be written is named on standard error, with a count at the end,
// and the exit status is 1. The reader's own messages stay on standard
// output. A member's file takes its name only once it is complete and
// checked, and gets the member's date and time. Directory entries are no
// failure: members go under their bare names, so there is nothing to make.
#include "archive/arj.h"
#include "archive/decode.h"
#include "archive/environ.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Exit statuses besides the reader's 255 for a fatal archive error.
constexpr int EXIT_INCOMPLETE = 1;  // a member skipped, damaged or not written
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_BAD_DIR = 3;  // the target directory is unusable: nothing was read

// The name the messages start with: the one the tool was started under
// (installed, it is quillon-unpak).
static const char* progname = "unpak";

static struct {
  int members, skipped, damaged, failed;
} tally;

[[noreturn]] static void leave(int status) {
  std::fflush(stdout);
  std::exit(status);
}

static void on_member(const arj::member_report& m) {
  // The reader's line on standard output names a directory entry; it is
  // not a member to extract.
  if (m.what == arj::fate::unsupported && arj::directory_entry()) return;
  tally.members++;
  switch (m.what) {
    case arj::fate::written:
      break;
    case arj::fate::damaged:
      tally.damaged++;
      std::fprintf(stderr, "%s: %s: CRC error, not written\n", progname, m.path);
      break;
    case arj::fate::unsupported:
      tally.skipped++;
      if (m.why == arj::M_VOLUME)
        std::fprintf(stderr, "%s: %s: continued in another volume (multi-volume archives are not supported), not extracted\n",
                     progname, arj::shown_name());
      break;
    case arj::fate::bad_name:
      tally.skipped++;  // the reader's line on standard output names it
      break;
    case arj::fate::present:
      tally.skipped++;
      std::fprintf(stderr, "%s: %s is already there, left alone\n", progname, m.path);
      break;
    case arj::fate::not_created:
      tally.failed++;
      std::fprintf(stderr, "%s: can't create %s: %s\n", progname, m.path, std::strerror(m.err));
      break;
  }
}

// A fatal archive error (its message is on standard output by now): what
// it cut short.
[[noreturn]] static void on_fatal(int status) {
  std::fflush(stdout);
  if (const char* why = arj::malformed_case()) std::fprintf(stderr, "%s: malformed member data: %s\n", progname, why);
  if (const char* path = arj::member_cut_short()) std::fprintf(stderr, "%s: %s was cut short: not written\n", progname, path);
  leave(status);
}

[[noreturn]] static void usage() {
  std::fprintf(stderr,
               "usage: %s ARCHIVE [DIR]   extract every member into DIR (default: .)\n"
               "       %s -l ARCHIVE      list the members and check their CRC\n",
               progname, progname);
  leave(EXIT_USAGE);
}

static int list(const char* arcname) {
  arj::list_counts c = arj::list_archive(arcname);
  if (c.bad == 0 && c.unchecked == 0) return 0;
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %d of %d members are not intact: %d BAD, %d not checked\n", progname, c.bad + c.unchecked,
               c.members, c.bad, c.unchecked);
  return EXIT_INCOMPLETE;
}

// dir null: the current directory.
static int extract(const char* arcname, const char* dir) {
  if (int err = arj::dir_usable(dir ? dir : ".")) {
    std::fprintf(stderr, "%s: can't extract into %s: %s\n", progname, dir ? dir : ".", std::strerror(err));
    return EXIT_BAD_DIR;
  }
  std::string prefix = dir ? dir : "";
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  arj::set_member_hook(on_member);
  arj::set_keep_times(true);
  arj::extract_archive(arcname, prefix.c_str());
  int bad = tally.skipped + tally.damaged + tally.failed;
  if (bad == 0) return 0;
  std::fflush(stdout);
  std::fprintf(stderr,
               "%s: %d of %d members not extracted intact: %d skipped, %d damaged, %d not written\n",
               progname, bad, tally.members, tally.skipped, tally.damaged, tally.failed);
  return EXIT_INCOMPLETE;
}

int main(int argc, char** argv) {
  if (argc > 0 && argv[0] && *argv[0]) {
    const char* slash = std::strrchr(argv[0], '/');
    progname = slash ? slash + 1 : argv[0];
  }
  arj::set_fatal_hook(on_fatal);
  if (argc == 3 && !std::strcmp(argv[1], "-l")) leave(list(argv[2]));
  if (argc < 2 || argc > 3 || argv[1][0] == '-' || (argc == 3 && !*argv[2])) usage();
  leave(extract(argv[1], argc == 3 ? argv[2] : nullptr));
}
