// The data archive reader: extracts every member of quillon.pak.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

void execute_cmd(const char* dirname);
// Output paths of the files this run's extraction wrote, in archive order.
// A path is recorded when its member's file takes its name: complete, with
// its CRC checked.
const std::vector<std::string>& extracted_files();

// The reader's own state and operations, shared by the container code
// (arj.cpp), the decoders (decode.cpp) and the unpak tool.
namespace arj {

constexpr int HEADERSIZE_MAX = 2600;
constexpr int FNAME_MAX = 512;
constexpr int COMMENT_MAX = 2048;
constexpr uint32_t CRC_MASK = 0xFFFFFFFFu;

extern const char M_BADCOMNT[], M_BADHEADR[], M_BADTABLE[], M_CANTOPEN[], M_CANTREAD[], M_CANTWRIT[], M_ENCRYPT[],
    M_HEADRCRC[], M_NOMEMORY[], M_NOTARJ[], M_SKIPPED[], M_UNKNMETH[], M_UNKNTYPE[], M_UNKNVERS[], M_BADNAME[],
    M_LONGNAME[], M_VOLUME[];

extern uint32_t crctable[256];
extern uint32_t crc;
extern FILE* arcfile;
extern FILE* outfile;
extern const char* dirname;
extern int32_t first_hdr_pos;
extern uint8_t header[HEADERSIZE_MAX + 1];
extern uint16_t headersize;
extern uint32_t header_crc;
extern uint8_t first_hdr_size, arj_nbr, arj_x_nbr, host_os, arj_flags;
extern int16_t method;
extern int32_t file_type;
extern uint32_t time_stamp;
extern int32_t compsize, origsize;
extern uint32_t file_crc;
extern uint16_t entry_pos, file_mode, host_data;
extern char filename[FNAME_MAX];
extern char comment[COMMENT_MAX];

// What a fatal error does once its message is printed: it ends the run
// with the given status (255) and must not return. The default flushes
// standard output and exits; the show sets its own exit path (which cleans
// up first), the fuzz targets a throw that ends only the input.
using fatal_hook = void (*)(int status);
void set_fatal_hook(fatal_hook hook);

void make_crctable();
void crc_buf(const void* p, size_t n);
// Line feed, message, line feed on standard output, then status 255
// through the fatal hook.
[[noreturn]] void error(const char* fmt, const char* arg);
void* malloc_msg(size_t size);
int fget_byte(FILE* f);
uint16_t fget_word(FILE* f);
uint32_t fget_longword(FILE* f);
int32_t find_header(FILE* f);
int read_header(int first, FILE* f, const char* name);
// The reason the current member cannot be extracted (a format with one %d,
// filled by *arg), or null.
const char* member_problem(int* arg);
// The current member is a directory entry (nothing to write under a bare
// name).
bool directory_entry();
// The current member's stored name as printed (control characters as '?').
const char* shown_name();
int check_flags();
int extract();
void skip();
void unstore();
// The output sink: runs the bytes (as the archive holds them) through crc
// and writes them to outfile; with no outfile (listing) it only counts them
// into crc.
void fwrite_txt_crc(const uint8_t* p, size_t n);

// What became of a member that extract() handled. The show does not ask;
// the unpak tool reports every member that was not written intact.
enum class fate {
  written,      // written in full, its data matching its CRC
  unsupported,  // refused by check_flags (reported on standard output)
  bad_name,     // its name refused (reported on standard output)
  present,      // something is already there under its name: left alone
  not_created,  // the file system refused to create it (errno in err)
  damaged,      // its data does not match its CRC: not written
};
struct member_report {
  fate what;
  const char* path;  // the output path (null for unsupported and bad_name)
  const char* why;   // unsupported, bad_name: the message's format
  int err;           // not_created: the errno of the failed create
};
using member_hook = void (*)(const member_report&);
// Called at the end of every member extract() handles; null for none.
void set_member_hook(member_hook hook);
// On: each file written gets its member's date and time (unpak). Off (the
// show): it keeps the time it was written.
void set_keep_times(bool on);
// After a fatal error: the output path of the member it cut short (whose
// partial file is gone), or null.
const char* member_cut_short();

// Opens arcname, finds its main header and extracts every member into the
// prefix dirname; messages name the archive arcname.
void extract_archive(const char* arcname, const char* dirname);
// Prints one line per member of arcname: name, method, type, host, sizes
// and whether its data matches its CRC (OK or BAD), or why it was not
// checked.
struct list_counts {
  int members, bad, unchecked;
};
list_counts list_archive(const char* arcname);

}  // namespace arj
