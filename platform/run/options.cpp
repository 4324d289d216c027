/*
 * Turns the command line, and the key script it may name, into the settings kept in `opt`.
 * parse_options walks the arguments once, left to right, and passes each value through a small
 * checker that either stores or returns it, or ends the process through usage() with status 2.
 * parse_start and read_key_script exit nowhere themselves: they report failure to their caller,
 * which picks the message. Rules that join several options are tested after the walk, so the order
 * of the arguments doesn't matter to them. Output paths are made absolute last, so parse_options
 * has to run before the working directory changes.
 */
#include "platform/run/options.h"

#include "platform/host/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

// The one settings object of the program. The parsers below write straight into it, and values
// they don't touch keep the defaults of the options type.
options opt;

// Printed by --help and after every usage error. The ranges named here are enforced separately by
// the to_long calls further down, so a changed limit has to be changed in both places.
static const char usage_text[] =
    "usage: quillon [options]\n"
    "  --headless            no window and no sound (a virtual clock runs the waits)\n"
    "  --fps N               frames a second in a window (default 30, 1 to 1000; 0: no limit);\n"
    "                        headless runs are unpaced unless --fps is given\n"
    "  --scale N|fit         window scale: a whole multiple (default 2, or the largest that\n"
    "                        fits), or fit: the largest 4:3 size\n"
    "  --part NAME           start at this step (a name of the trace's part field; still:2\n"
    "                        is the second still); the steps before it run unseen. --part\n"
    "                        list prints the names\n"
    "  --start N|MM:SS       start at presentation N, or at the time MM:SS of the show at\n"
    "                        the default pace (00:00 to 04:53); what comes before runs\n"
    "                        unseen\n"
    "  --fullscreen          start in fullscreen (F11, F, Alt+Enter or a double-click toggle)\n"
    "  --keys FILE           scripted key input: lines 'N press|release KEY'; an event\n"
    "                        takes effect right after presentation N (0: before the first\n"
    "                        key read; N counts the setup screen's presentations while it\n"
    "                        is shown, then the show's from 1). When a step begins while\n"
    "                        the script holds Escape, the events of presentation N+1 are\n"
    "                        taken at once, so 'N press esc' and 'N+1 release esc' is a\n"
    "                        tap that ends one part; the lines take effect in the order\n"
    "                        of their N, whatever their order (one list for the setup\n"
    "                        screen and the show: a line whose N the setup screen reaches\n"
    "                        is taken there).\n"
    "                        'N seek M' seeks to presentation M right after presentation N;\n"
    "                        each line takes effect once (a seek back replays none)\n"
    "                        Headless, Enter is held once the script is used up\n"
    "  --trace FILE          write a JSON Lines trace of every presentation\n"
    "                        (n: the show's presentation, from 1 after the setup screen in\n"
    "                        every run; the setup screen's, part \"setup\", count on their own)\n"
    "  --dump DIR            write presented frames as DIR/NNNNNN.png (DIR is made if missing;\n"
    "                        the setup screen's as DIR/setup-NNNNNN.png)\n"
    "  --dump-at N,N,...     ... only these presentations\n"
    "  --dump-every K        ... every K-th presentation\n"
    "  --data DIR            change to DIR before start-up (where quillon.pak lies);\n"
    "                        without it: the current directory if quillon.pak is\n"
    "                        there, else data/ beside the program, else\n"
    "                        ../share/quillon beside it\n"
    "  --record FILE         render the whole show to a video with sound (implies --headless):\n"
    "                        FILE.mp4 (H.264, AAC), .mkv (lossless H.264 RGB, FLAC) or .webm\n"
    "                        (VP9, Opus)\n"
    "  --record-scale N      each show pixel an N x N square in the recording (1 to 6)\n"
    "  --record-audio FILE   render the music alone to FILE.wav or FILE.flac (implies\n"
    "                        --headless; with --record, the same samples as its sound)\n"
    "  --sheet FILE.png      write a contact sheet of the show at the end of the run\n"
    "  --bench               run headless and print the time of every step\n"
    "  --bench-json FILE     with --bench: also write the figures as JSON\n"
    "  --screenshot-dir DIR  where F12 writes (default: $XDG_PICTURES_DIR/Quillon, from\n"
    "                        user-dirs.dirs, or ~/Pictures/Quillon; made when needed)\n"
    "  --config FILE         the settings file to read and write, also headless (default in\n"
    "                        a window: $XDG_CONFIG_HOME/quillon/quillon.conf, or\n"
    "                        ~/.config/quillon/quillon.conf; headless runs use none)\n"
    "  --no-config           no settings file: neither read nor written\n"
    "  -h, --help            this text            -v, --version   the version\n"
    "settings file: lines 'key = value' (scale = N|fit, fullscreen = yes|no, fps = N,\n"
    "  volume = 0..100, mute = yes|no, device = GRAVIS ULTRASOUND|SB16|NOSOUND|SBPRO,\n"
    "  port = 220..260, irq = 5..13, dma = 1..7); read at start, the command line wins;\n"
    "  written when the volume, mute, scaling, fullscreen or the setup screen's choices\n"
    "  change in the window; a damaged file is reported and ignored (and kept as it is)\n"
"Each output's place is checked at start; a run cut short (a signal, no memory) leaves\n"
    "no output. The data is extracted into a private directory made in TEMP (else TMPDIR,\n"
    "else /tmp) and removed on every way out.\n"
    "keys in the window:\n"
    "  setup screen: Up/Down choose the row, Left/Right change it, Enter or Escape start\n"
    "  Escape        ends the running part (a tap: that part; held: the parts go by)\n"
    "  Space, P      pause and resume (music too; also the play/pause media key)\n"
    "  .             next frame while paused (no music)   Q, Ctrl+Q   quit\n"
    "  F12           screenshot quillon-NNNNNN.png (N as --trace and --dump number it;\n"
    "                quillon-setup-NNNNNN.png on the setup screen) into the screenshot\n"
    "                directory; a file there is never replaced (-2, -3, ...)\n"
    "  Shift+F12     also the picture as shown (its size on screen, RGB), NAME-shown.png\n"
    "  M             mute or unmute the music (also the mute media key)\n"
    "  9, -  /  0, + the music's volume 10 % down / up\n"
    "  O             the caption (part, time, state) kept on; O again: hidden, also\n"
    "                after the keys (at start it shows for 2 s after each of them)\n"
    "  Left, Right   5 s back or forward            Down, Up    60 s back or forward\n"
    "  Page Up/Down  start of this part (at its first frame: of the one before) / of\n"
    "                the next part\n"
    "  Home          the first presentation after the setup screen\n"
    "  (the seek keys work after the setup screen: a seek lands on exactly the whole\n"
    "  show's frame and music; paused, the show stays paused there; asked for while a\n"
    "  part sets up, it is taken at that part's first frame; its way runs with Escape\n"
    "  up, and Escape still held where it lands ends that part)\n"
    "  F11, F, Alt+Enter, double-click   fullscreen or back\n"
    "  S, Alt+S      whole-multiple or fit scaling\n";

// Never returns, and the callers count on it: the value lambda, bad_value and to_long have no path
// for going on after a refusal.
[[noreturn]] static void usage(const char* why) {
  if (why) std::fprintf(stderr, "quillon: %s\n", why);
  std::fputs(usage_text, stderr);
  // Status 2 marks a command line that was refused, apart from the 0 that --help and --version end
  // with.
  std::exit(2);
}

// The largest presentation number --dump-at and --dump-every take: 2^40,
// or what a long holds where it has 32 bits (wasm).
constexpr long presentation_limit = long(std::min<long long>(1LL << 40, std::numeric_limits<long>::max()));

// A number written as decimal digits only (no sign, no blanks) that a long
// holds; false otherwise.
static bool digits_to_long(const char* s, long* v) {
  // The loop below would accept an empty string, and strtol would read it as 0, so it is refused
  // first.
  if (!*s) return false;
  // strtol alone would skip leading blanks, take a sign and stop quietly at trailing text ("12x"
  // as 12), so each character is checked before it is called.
  for (const char* c = s; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  // strtol sets errno on overflow but never clears it, so an error left by an earlier call would
  // make a good number look bad. On overflow *v has been written all the same and must not be
  // used.
  errno = 0;
  *v = std::strtol(s, nullptr, 10);
  // Too many digits for a long end here: strtol clamps the value and sets ERANGE, so the number is
  // refused instead of being used as the clamped one.
  return errno == 0;
}

[[noreturn]] static void bad_value(const char* what, const char* s) {
  // The value is cut to 80 characters, which keeps the closing quote in the buffer: with the
  // longest option name, --screenshot-dir, the text takes 14 + 16 + 3 + 80 + 1 = 114 bytes and the
  // terminator one more.
  char msg[128];
  std::snprintf(msg, sizeof msg, "bad value for %s: '%.80s'", what, s);
  usage(msg);
}

// Both bounds are inclusive. Callers that narrow the result to int pass small upper bounds (16, 6,
// 1000), so the cast loses nothing.
static long to_long(const char* s, long lo, long hi, const char* what) {
  long v = 0;
  // v is compared with the bounds only once the digits have been accepted. For --fps, "1000"
  // passes, "1001" fails on the range, and "-5" already fails on its sign.
  if (!digits_to_long(s, &v) || v < lo || v > hi) bad_value(what, s);
  return v;
}

// --dump-at N,N,...: at least one number, none of them empty.
static void parse_dump_at(const std::string& list, const char* what) {
  // Start of the item being read. For "3,10" the first pass finds the comma at 1 and stores 3,
  // then from becomes 2, no comma is left, and 10 is stored as the last item.
  size_t from = 0;
  for (;;) {
    size_t comma = list.find(',', from);
    std::string item = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    // Catches an empty list, "3,,7" and a trailing comma: after "3," from equals the length, where
    // substr still gives an empty string instead of throwing. The message quotes the whole list,
    // since an empty item would show nothing.
    if (item.empty()) bad_value(what, list.c_str());
    // Numbers are kept in the order given, duplicates included, and a second --dump-at adds to the
    // list instead of replacing it.
    opt.dump_at.push_back(to_long(item.c_str(), 1, presentation_limit, what));
    if (comma == std::string::npos) return;
    from = comma + 1;
  }
}

// A name (of a file, a directory or a step): never empty.
static const char* name_value(const char* v, const char* what) {
  // An empty string in `opt` means that the option was not given, so an empty value would be
  // silently ignored if it got through.
  if (!*v) bad_value(what, v);
  return v;
}

// --scale N (a whole multiple) or --scale fit.
static void parse_scale(const char* v) {
  // "fit" is tested before the number is parsed, as to_long would refuse it and end the run.
  if (!std::strcmp(v, "fit")) opt.scale_fit = true;
  else opt.scale = int(to_long(v, 1, 16, "--scale"));
}

// Turns a key's name, or its code written as a number from 1 to 127, into the code: "enter" and
// "28" give the same key. Names must match exactly, in lower case. Since no key has a code below
// 1, -1 can stand for an unknown one.
static int key_by_name(const std::string& k) {
  static const struct { const char* name; int code; } names[] = {
      {"esc", 1}, {"enter", 28}, {"up", 72}, {"left", 75}, {"right", 77}, {"down", 80}};
  for (auto& n : names)
    if (k == n.name) return n.code;
  long v = 0;
  if (digits_to_long(k.c_str(), &v) && v >= 1 && v <= 127) return int(v);
  return -1;
}

// Fills one of the two results and leaves the other at -1, which tells the caller which form was
// used: "120" sets the presentation to 120, "01:30" sets the seconds to 90. When it returns false
// the results mean nothing, as "0" has already been stored by then.
bool parse_start(const char* s, long* presentation, double* seconds) {
  *presentation = -1;
  *seconds = -1;
  const char* colon = std::strchr(s, ':');
  // Without a colon the text is a presentation number; they count from 1, so 0 is refused.
  if (!colon) return digits_to_long(s, presentation) && *presentation >= 1;
  std::string mm(s, colon);
  long m = 0, sec = 0;
  // The seconds need exactly two digits and at most 59, so "1:5" and "1:75" fail; the minutes may
  // have any number of digits up to a value of 999. A second colon fails too, because it lands in
  // the seconds, where only digits pass. The show's length is not checked here.
  if (!digits_to_long(mm.c_str(), &m) || !digits_to_long(colon + 1, &sec) || std::strlen(colon + 1) != 2 || sec > 59 ||
      m > 999)
    return false;
  *seconds = double(m * 60 + sec);
  return true;
}

// Appends to `out` and returns true, or returns false with a one-line reason in `err`. After a
// failure `out` still holds the events of the lines before the bad one.
bool read_key_script(const std::string& path, std::vector<key_event>& out, std::string& err) {
  std::ifstream in(path);
  if (!in) {
    err = "can't open key script " + path;
    return false;
  }
  std::string line;
  int lineno = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so that the number in an error message
    // is the line's place in the file.
    ++lineno;
    size_t hash = line.find('#');
    // The rest of the line from '#' is dropped, so a line holding just a comment becomes blank and
    // is skipped below.
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    std::string n, action, key, extra;
    if (!(ls >> n)) continue;  // blank line
    long after = 0, to = 0;
    int code = -1;
    // Exactly three words are wanted: a fourth makes the line malformed. "3 press esc" gives after
    // = 3, and 0 is allowed there, for events before the first key read.
    bool well_formed = (ls >> action >> key) && !(ls >> extra) && digits_to_long(n.c_str(), &after);
    if (well_formed && action == "seek" && digits_to_long(key.c_str(), &to) && to >= 1) {
      // A seek carries its target in the fourth field and 0 as its key code, which key_by_name
      // never returns.
      out.push_back({after, false, 0, to});
      continue;
    }
    if (well_formed && (action == "press" || action == "release")) code = key_by_name(key);
    // One test covers each kind of bad line, since code is still -1 after a wrong word count, an
    // unknown action or key, or a seek whose target is not a number of at least 1. A good seek has
    // already gone on to the next line.
    if (code < 0) {
      err = path + ":" + std::to_string(lineno) + (action == "seek" ? ": expected 'N seek M'" : ": expected 'N press|release KEY'");
      return false;
    }
    out.push_back({after, action == "press", code});
  }
  // A directory opens but does not read.
  if (in.bad()) {
    err = "can't read key script " + path;
    return false;
  }
  // The events take effect in the order of their presentations, whatever
  // the order of the lines; lines of the same presentation keep theirs.
  std::stable_sort(out.begin(), out.end(), [](const key_event& a, const key_event& b) { return a.after < b.after; });
  return true;
}

// True when either recording output is asked for. The answer holds once parse_options has run, as
// it just looks at whether the two names are empty.
bool opt_recording() { return !opt.record.empty() || !opt.record_audio.empty(); }

void parse_options(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // Takes the argument after the option and moves i, captured by reference, past it: with "--fps
    // 60" at i = 1 it returns argv[2], and the loop goes on at 3. The next argument is taken
    // whatever it looks like, even if it begins with "--".
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        char msg[96];
        std::snprintf(msg, sizeof msg, "%s needs a value", name);
        usage(msg);
      }
      return argv[++i];
    };
    if (!std::strcmp(a, "--headless")) opt.headless = true;
    else if (!std::strcmp(a, "--fullscreen")) opt.fullscreen = true;
    else if (!std::strcmp(a, "--fps")) {
      opt.fps = int(to_long(value(a), 0, 1000, a));
      // Kept apart from the number because 0 is a real choice (no limit), so the value alone can't
      // tell whether --fps was given.
      opt.fps_set = true;
    } else if (!std::strcmp(a, "--scale")) parse_scale(value(a));
    else if (!std::strcmp(a, "--part")) opt.part = name_value(value(a), a);
    else if (!std::strcmp(a, "--start")) {
      const char* v = value(a);
      if (!parse_start(v, &opt.start_at, &opt.start_seconds)) bad_value(a, v);
    } else if (!std::strcmp(a, "--keys")) {
      std::string err;
      opt.have_keys = true;
      // The script is read at once, while the program is still in the directory it was started
      // from, so its path needs no place in the list made absolute below. A repeated --keys adds
      // its events, and the sort then merges both scripts.
      if (!read_key_script(name_value(value(a), a), opt.keys, err)) usage(err.c_str());
    } else if (!std::strcmp(a, "--trace")) opt.trace = name_value(value(a), a);
    else if (!std::strcmp(a, "--dump")) opt.dump_dir = name_value(value(a), a);
    else if (!std::strcmp(a, "--dump-at")) parse_dump_at(value(a), a);
    else if (!std::strcmp(a, "--dump-every")) opt.dump_every = to_long(value(a), 1, presentation_limit, a);
    else if (!std::strcmp(a, "--data")) opt.data_dir = name_value(value(a), a);
    else if (!std::strcmp(a, "--record")) {
      opt.record = name_value(value(a), a);
      // Set as soon as the option is met; no option turns it off again, so the order relative to
      // the others is free.
      opt.headless = true;
    } else if (!std::strcmp(a, "--record-scale")) opt.record_scale = int(to_long(value(a), 1, 6, a));
    else if (!std::strcmp(a, "--record-audio")) {
      opt.record_audio = name_value(value(a), a);
      opt.headless = true;
    } else if (!std::strcmp(a, "--sheet")) opt.sheet = name_value(value(a), a);
    else if (!std::strcmp(a, "--bench")) {
      opt.bench = true;
      opt.headless = true;
    } else if (!std::strcmp(a, "--bench-json")) opt.bench_json = name_value(value(a), a);
    else if (!std::strcmp(a, "--screenshot-dir")) opt.screenshot_dir = name_value(value(a), a);
    else if (!std::strcmp(a, "--config")) opt.config = name_value(value(a), a);
    else if (!std::strcmp(a, "--no-config")) opt.no_config = true;
    else if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
      // Help that was asked for goes to standard output with status 0, unlike the same text after
      // an error. It acts when the walk reaches it: a bad argument before it is reported instead,
      // and those after it are not looked at.
      std::fputs("Quillon: a real-time audiovisual show in 640 x 480 with 256 colours.\n", stdout);
      std::fputs(usage_text, stdout);
      std::exit(0);
    } else if (!std::strcmp(a, "--version") || !std::strcmp(a, "-v")) {
      std::printf("quillon %s\n", QUILLON_VERSION);
      std::exit(0);
    } else {
      char msg[300];
      // snprintf cuts an overlong argument to fit the buffer, so the message may end without its
      // closing quote.
      std::snprintf(msg, sizeof msg, "unknown option '%s'", a);
      usage(msg);
    }
  }
  // A dump_every of 0 means that the option was not given; its parser takes nothing below 1.
  if ((!opt.dump_at.empty() || opt.dump_every) && opt.dump_dir.empty()) usage("--dump-at and --dump-every need --dump DIR");
  // --dump alone means every presentation. This has to follow the check above, which must see
  // dump_every as the user left it.
  if (!opt.dump_dir.empty() && opt.dump_at.empty() && !opt.dump_every) opt.dump_every = 1;
  if (!opt.bench_json.empty() && !opt.bench) usage("--bench-json needs --bench");
  if (!opt.config.empty() && opt.no_config) usage("--config and --no-config exclude each other");
  // The seconds are tested with >= 0 because "00:00" is a valid start and gives 0; an unused form
  // is left at -1.
  if (!opt.part.empty() && (opt.start_at > 0 || opt.start_seconds >= 0)) usage("--part and --start exclude each other");
  // Output paths are taken relative to where the program was started, even
  // though it changes to the data directory before it begins.
  for (std::string* path : {&opt.trace, &opt.dump_dir, &opt.sheet, &opt.record, &opt.record_audio, &opt.bench_json, &opt.screenshot_dir, &opt.config})
    if (!path->empty()) *path = host_absolute(*path);
}
