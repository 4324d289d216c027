// Every text the show writes to the console, held letter for letter (its
// misspellings and odd bytes too): they are part of its interface. Each is
// produced by the code that writes it: in a child process where the text
// ends the run, through the built program for the start-up's. The setup
// screen's texts are drawn, not written: SetupScreen.LabelsInTheFrames holds
// them in the frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "archive/arj.h"
#include "engine/mesh.h"
#include "engine/pipeline.h"
#include "gfx/gfxvesa.h"
#include "gfx/pcx.h"
#include "gfx/picture.h"
#include "music/player.h"
#include "platform/run/datadir.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/restore.h"
#include "tests/support/show.h"

using namespace support;

namespace {

// The archive reader's format with its argument, as it prints it.
std::string format(const char* fmt, const char* arg) {
  char out[256];
  std::snprintf(out, sizeof out, fmt, arg);
  return out;
}
std::string format(const char* fmt, int arg) {
  char out[256];
  std::snprintf(out, sizeof out, fmt, arg);
  return out;
}

// What body writes to standard output and error, in a child process.
std::string written(const std::function<void()>& body) { return run_child(body).out; }

// What the show writes to standard output and error, run with these
// arguments (a piece of shell command line) in a directory of its own.
std::string show_output(const std::string& args, const std::string& temp_dir = "") {
  TempDir work, temp;
  run_show(work.path, temp_dir.empty() ? temp.path : temp_dir, args);
  return read_file(work / "stdout.txt") + read_file(work / "stderr.txt");
}

struct text_case {
  const char* where;
  std::function<std::string()> output;
  std::string text;  // found in the output exactly so
};

}  // namespace

TEST(Texts, EveryMessageLetterForLetter) {
  TempDir empty;
  const std::string missing_dir = empty / "none";
  const std::string no_archive = show_output("--headless --data " + quote(empty.path));
  const text_case cases[] = {
      // Start-up and the driver.
      {"start-up", [&] { return no_archive; }, "Intialising......\n"},
      {"no archive", [&] { return no_archive; }, "\nCan't open quillon.pak\n"},
      {"no archive", [&] { return no_archive; }, "quillon: the data archive quillon.pak could not be extracted\n"},
      {"no data directory", [&] { return show_output("--headless --data " + quote(missing_dir)); },
       "quillon: can't change to the data directory " + missing_dir + "\n"},
      {"no TEMP directory", [&] { return show_output("--headless", missing_dir); },
       "quillon: can't extract into the directory " + missing_dir + ": No such file or directory\n"},
      {"no such step", [&] { return show_output("--headless --part nowhere"); },
       "quillon: no step 'nowhere' (--part list names them)\n"},
      // The archive reader's.
      {"archive", [] { return format(arj::M_BADCOMNT, ""); }, "Invalid comment header"},
      {"archive", [] { return format(arj::M_BADHEADR, ""); }, "Bad header"},
      {"archive", [] { return format(arj::M_BADTABLE, ""); }, "Bad Huffman code"},
      {"archive", [] { return format(arj::M_CANTOPEN, "x.pak"); }, "Can't open x.pak"},
      {"archive", [] { return format(arj::M_CANTREAD, ""); }, "Can't read file or unexpected end of file"},
      {"archive", [] { return format(arj::M_CANTWRIT, ""); }, "Can't write file. Disk full?"},
      {"archive", [] { return format(arj::M_ENCRYPT, ""); }, "File is password encrypted, "},
      {"archive", [] { return format(arj::M_HEADRCRC, ""); }, "Header CRC error!"},
      {"archive", [] { return format(arj::M_NOMEMORY, ""); }, "Out of memory"},
      {"archive", [] { return format(arj::M_NOTARJ, "x.pak"); }, "x.pak is not an ARJ archive"},
      {"archive", [] { return format(arj::M_SKIPPED, "X.PCX"); }, "Skipped X.PCX\n"},
      {"archive", [] { return format(arj::M_UNKNMETH, 7); }, "Unsupported method: 7, "},
      {"archive", [] { return format(arj::M_UNKNTYPE, 3); }, "Unsupported file type: 3, "},
      {"archive", [] { return format(arj::M_UNKNVERS, 4); }, "Unsupported version: 4, "},
      {"archive", [] { return format(arj::M_BADNAME, ""); }, "Invalid file name, "},
      {"archive", [] { return format(arj::M_LONGNAME, ""); }, "File name too long, "},
      {"archive error", [] { return written([] { arj::error(arj::M_HEADRCRC, ""); }); }, "\nHeader CRC error!\n"},
      // The pictures'.
      {"picture file", [] { return written([] { GFX_loadpcx("no-such.pcx", nullptr); }); }, "Can't open no-such.pcx\n"},
      // Without a line feed: the last the run writes ("|" marks the end).
      {"picture memory", [] { return written([] { GFX_out_of_memory(); }) + "|"; }, "not enough mem!|"},
      {"picture memory", [] { return written([] { GFX_out_of_memory(); }); }, "quillon: out of memory\n"},
      // The display's.
      {"VESA 1", [] { return written([] { VGA_handle_error(1); }); }, "\nVGA: no VESA bios found\n"},
      {"VESA 2", [] { return written([] { VGA_handle_error(2); }); }, "\nVGA: VESA bios does not support this mode\n"},
      {"VESA 3", [] { return written([] { VGA_handle_error(3); }); }, "\nVGA: can't handle this VESA bios\n"},
      {"VESA 4", [] { return written([] { VGA_handle_error(4); }); }, "\nVGA: VESA protect mode enviroment error\n"},
      {"VESA 9", [] { return written([] { VGA_handle_error(9); }); }, "\nVGA: unknown error\n"},
      // The meshes'.
      {"mesh", [] { return written([] { load_mesh("no-such.vec", {{1, 1}}); }); },
       "quillon: mesh file " + std::string(dir) + "no-such.vec: cannot be opened\n"},
      // The music kit's.
      {"player", [] { return written([] { handle_player_error(3); }); }, "\nDMF Player ERROR: mem manager error\n"},
      {"player", [] { return written([] { handle_load_dmf_error(7); }); }, "\nERROR loading DMF: sample stored in libary\n"},
      {"player", [] { return written([] { handle_load_dmf_error(99); }); }, "\nERROR loading DMF: huh ?\xAD\x21\xA8\n"},
      {"player", [] { return written([] { music_start_failed(5, true); }); },
       "quillon: ERROR loading DMF: could not open file; the show goes on without music\n"},
      {"player", [] { return written([] { music_start_failed(4, false); }); },
       "quillon: DMF Player ERROR: sounddevice error; the show goes on without music\n"},
  };
  for (const text_case& c : cases) {
    const std::string out = c.output();
    EXPECT_NE(out.find(c.text), std::string::npos) << c.where << ": \"" << c.text << "\" not in:\n" << out;
  }
  // The music kit's codes, each with its text.
  const std::pair<int, const char*> player_texts[] = {
      {1, "internal error"}, {2, "internal error"}, {3, "mem manager error"}, {4, "sounddevice error"},
      {5, "not enough memory"}, {0x81, "Hmem not installed"}, {0x82, "Hmem destroyed"}, {0x83, "not enough Hmem memory"},
      {0x84, "Hmem destroyed"}, {0x85, "Hmem I/O error"}, {0x86, "not enough DOS memory"},
      {0xC0, "A20 enable failed -> install HIMEM.SYS"}, {0xC1, "not enough free XMS"},
      {0xC2, "no 386 or already in V86 mode & no VCPI"}, {0x42, "unknown..."}};
  for (const auto& [code, text] : player_texts) EXPECT_STREQ(player_error_text(code), text) << code;
  const std::pair<int, const char*> load_texts[] = {
      {1, "not a DDMF file"},  {2, "not a supported DDMF file"}, {3, "diskread error"},          {4, "not enough DOS mem"},
      {5, "could not open file"}, {6, "could not alloc hmem"},   {7, "sample stored in libary"}, {8, "huh ?\xAD\x21\xA8"}};
  for (const auto& [code, text] : load_texts) EXPECT_STREQ(load_dmf_error_text(code), text) << code;
}
