// The container side of the archive reader: CRC-32, the header search and
// checks, per-member checks, output files, stored members and fatal errors.
#include "archive/arj.h"

#include "archive/decode.h"
#include "archive/environ.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

static std::vector<std::string> written;

const std::vector<std::string>& extracted_files() { return written; }

void execute_cmd(const char* dirname) { arj::extract_archive("quillon.pak", dirname); }

namespace arj {

const char M_BADCOMNT[] = "Invalid comment header";
const char M_BADHEADR[] = "Bad header";
const char M_BADTABLE[] = "Bad Huffman code";
const char M_CANTOPEN[] = "Can't open %s";
const char M_CANTREAD[] = "Can't read file or unexpected end of file";
const char M_CANTWRIT[] = "Can't write file. Disk full?";
const char M_ENCRYPT[] = "File is password encrypted, ";
const char M_HEADRCRC[] = "Header CRC error!";
const char M_NOMEMORY[] = "Out of memory";
const char M_NOTARJ[] = "%s is not an ARJ archive";
const char M_SKIPPED[] = "Skipped %s\n";
const char M_UNKNMETH[] = "Unsupported method: %d, ";
const char M_UNKNTYPE[] = "Unsupported file type: %d, ";
const char M_UNKNVERS[] = "Unsupported version: %d, ";
// A member whose name would leave the output directory, or that names no
// plain file, is never written.
const char M_BADNAME[] = "Invalid file name, ";
const char M_LONGNAME[] = "File name too long, ";
// A member split across volumes: its first piece alone is not the file.
const char M_VOLUME[] = "Member continued in another volume, ";

constexpr uint16_t HEADER_ID = 0xEA60;
constexpr int HEADER_ID_HI = 0xEA, HEADER_ID_LO = 0x60;
constexpr long MAXSFX = 500000;  // an archive must begin before this offset
constexpr int UNIX_HOST = 2;
constexpr int GARBLE_FLAG = 0x01;
constexpr int VOLUME_FLAG = 0x04;   // the member goes on in the next volume
constexpr int EXTFILE_FLAG = 0x08;  // the member began in the volume before
constexpr int DIRECTORY_TYPE = 3;
// Stored members are copied in large blocks, each read starting on a
// 4096-byte boundary of the archive after the first.
constexpr size_t UNSTORE_BUF = 256 * 1024;
constexpr size_t UNSTORE_ALIGN = 4096;
// Text from a foreign host goes out through a buffer as large.
constexpr size_t TEXT_BUF = UNSTORE_BUF;

FILE* arcfile;
FILE* outfile;
const char* dirname;
int32_t first_hdr_pos;
// One spare byte past the largest header stays 0, so a name or comment
// that is not terminated inside the header still ends inside the buffer.
uint8_t header[HEADERSIZE_MAX + 1];
uint16_t headersize;
uint32_t header_crc;
uint8_t first_hdr_size, arj_nbr, arj_x_nbr, host_os, arj_flags;
int16_t method;
int32_t file_type;
uint32_t time_stamp;
int32_t compsize, origsize;
uint32_t file_crc;
uint16_t entry_pos, file_mode, host_data;
char filename[FNAME_MAX];
char comment[COMMENT_MAX];
static const uint8_t* get_ptr;
static const char* hdr_filename;
static const char* hdr_comment;
static bool name_cut;  // the stored name did not fit filename
static member_hook on_member;
static uint8_t* unstore_buf;
// QUIRK: off for the show: its files carry the time they were written;
// unpak turns it on.
static bool keep_times;
// The member being written: its file's own name until its data is complete
// and checked, and the name it is to have.
static char part_path[PATH_MAX], cut_short_path[PATH_MAX];

[[noreturn]] static void plain_exit(int status) {
  std::fflush(stdout);
  std::exit(status);
}

static fatal_hook on_fatal = plain_exit;

void set_fatal_hook(fatal_hook hook) { on_fatal = hook ? hook : plain_exit; }

// A member cut short leaves nothing: its partial file goes.
static void discard_partial() {
  if (outfile) std::fclose(outfile);
  outfile = nullptr;
  if (*part_path) file_discard(part_path);
  *part_path = 0;
}

void error(const char* fmt, const char* arg) {
  discard_partial();
  std::printf("\n");
  std::printf(fmt, arg);
  std::printf("\n");
  on_fatal(255);
  plain_exit(255);  // a hook that returned
}

void* malloc_msg(size_t size) {
  void* p = xmalloc(size);
  if (!p) error(M_NOMEMORY, "");
  return p;
}

int fget_byte(FILE* f) {
  int c = std::getc(f);
  if (c == EOF) error(M_CANTREAD, "");
  return c & 0xFF;
}

uint16_t fget_word(FILE* f) {
  unsigned lo = fget_byte(f);
  unsigned hi = fget_byte(f);
  return uint16_t(lo | hi << 8);
}

uint32_t fget_longword(FILE* f) {
  uint32_t lo = fget_word(f);
  uint32_t hi = fget_word(f);
  return lo | hi << 16;
}

static uint16_t get_word() {
  uint16_t w = uint16_t(get_ptr[0] | get_ptr[1] << 8);
  get_ptr += 2;
  return w;
}

static uint32_t get_longword() {
  uint32_t w = uint32_t(get_ptr[0]) | uint32_t(get_ptr[1]) << 8 | uint32_t(get_ptr[2]) << 16 | uint32_t(get_ptr[3]) << 24;
  get_ptr += 4;
  return w;
}

// Reads n header bytes and runs them through a fresh crc. Bytes a short
// read did not deliver read as 0 (they only fail the check).
static void read_header_bytes(FILE* f, uint16_t n) {
  size_t got = file_read(header, 1, n, f);
  std::memset(header + got, 0, sizeof header - got);
  crc = CRC_MASK;
  crc_buf(header, n);
}

// QUIRK: the search takes c as the byte at arcpos, so a run 0x60 0x60 0xEA
// is found at the second 0x60, and a false identifier whose CRC fails is
// passed over one byte on (ArchiveReal.ArchiveBehindLeadingBytes).
int32_t find_header(FILE* f) {
  long arcpos = file_tell(f);
  file_seek(f, 0, SEEK_END);
  long lastpos = file_tell(f) - 2;
  if (lastpos > MAXSFX) lastpos = MAXSFX;
  for (; arcpos < lastpos; arcpos++) {
    file_seek(f, arcpos, SEEK_SET);
    int c = fget_byte(f);
    while (arcpos < lastpos) {
      if (c != HEADER_ID_LO) {
        c = fget_byte(f);
      } else if ((c = fget_byte(f)) == HEADER_ID_HI) {
        break;
      }
      arcpos++;
    }
    if (arcpos >= lastpos) break;
    uint16_t size = fget_word(f);
    if (size <= HEADERSIZE_MAX) {
      read_header_bytes(f, size);
      if ((crc ^ CRC_MASK) == fget_longword(f)) {
        file_seek(f, arcpos, SEEK_SET);
        return int32_t(arcpos);
      }
    }
  }
  return -1;
}

// Copies the zero-terminated text at src (which ends inside header) into
// dst, at most size - 1 characters; bit 7 is cleared for foreign hosts.
// Returns the byte behind src's terminating zero; *cut (if given) tells
// whether the text was longer than the copy.
static const char* copy_text(char* dst, size_t size, const char* src, bool* cut) {
  const char* end = reinterpret_cast<const char*>(header) + sizeof header - 1;
  size_t n = 0;
  while (n < size - 1 && src + n < end && src[n]) {
    dst[n] = host_os != UNIX_HOST ? char(src[n] & 0x7F) : src[n];
    n++;
  }
  dst[n] = 0;
  if (cut) *cut = src + n < end && src[n];
  const char* z = src;
  while (z < end && *z) z++;
  return z < end ? z + 1 : end;
}

int read_header(int first, FILE* f, const char* name) {
  uint16_t id = fget_word(f);
  if (id != HEADER_ID) {
    if (first) error(M_NOTARJ, name);
    error(M_BADHEADR, "");
  }
  headersize = fget_word(f);
  if (headersize == 0) return 0;
  if (headersize > HEADERSIZE_MAX) error(M_BADHEADR, "");
  read_header_bytes(f, headersize);
  header_crc = fget_longword(f);
  if ((crc ^ CRC_MASK) != header_crc) error(M_HEADRCRC, "");

  get_ptr = header;
  first_hdr_size = *get_ptr++;
  arj_nbr = *get_ptr++;
  arj_x_nbr = *get_ptr++;
  host_os = *get_ptr++;
  arj_flags = *get_ptr++;
  method = *get_ptr++;
  file_type = *get_ptr++;
  get_ptr++;
  time_stamp = get_longword();
  compsize = int32_t(get_longword());
  origsize = int32_t(get_longword());
  file_crc = get_longword();
  entry_pos = get_word();
  file_mode = get_word();
  host_data = get_word();

  hdr_filename = reinterpret_cast<const char*>(header) + first_hdr_size;
  hdr_comment = copy_text(filename, sizeof filename, hdr_filename, &name_cut);
  copy_text(comment, sizeof comment, hdr_comment, nullptr);

  for (uint16_t ext = fget_word(f); ext != 0; ext = fget_word(f)) file_seek(f, long(ext) + 4, SEEK_CUR);

  // A negative data size would move the reader backwards onto the same
  // header again and again; the main header keeps a time in that field.
  if (!first && compsize < 0) error(M_BADHEADR, "");
  return 1;
}

// The stored name as printed: control characters show as '?' so that a
// name cannot drive the terminal.
const char* shown_name() {
  static char shown[FNAME_MAX];
  size_t n = 0;
  for (; filename[n]; n++) {
    uint8_t c = uint8_t(filename[n]);
    shown[n] = (c < 0x20 || c == 0x7F) ? '?' : char(c);
  }
  shown[n] = 0;
  return shown;
}

static void print_skipped() { std::printf(M_SKIPPED, shown_name()); }

const char* member_problem(int* arg) {
  if (arj_x_nbr > 3) {
    *arg = arj_x_nbr;
    return M_UNKNVERS;
  }
  if (arj_flags & GARBLE_FLAG) {
    *arg = 0;
    return M_ENCRYPT;
  }
  if (arj_flags & (VOLUME_FLAG | EXTFILE_FLAG)) {
    *arg = 0;
    return M_VOLUME;
  }
  if (method > 4 || (method == 4 && arj_nbr == 1)) {
    *arg = method;
    return M_UNKNMETH;
  }
  if (file_type != 0 && file_type != 1) {
    *arg = file_type;
    return M_UNKNTYPE;
  }
  return nullptr;
}

bool directory_entry() { return file_type == DIRECTORY_TYPE; }

void set_member_hook(member_hook hook) { on_member = hook; }

void set_keep_times(bool on) { keep_times = on; }

const char* member_cut_short() { return *cut_short_path ? cut_short_path : nullptr; }

static void report(fate what, const char* path, const char* why = nullptr, int err = 0) {
  if (on_member) on_member(member_report{what, path, why, err});
}

int check_flags() {
  int arg;
  const char* fmt = member_problem(&arg);
  if (!fmt) return 0;
  std::printf(fmt, arg);
  print_skipped();
  skip();
  report(fate::unsupported, nullptr, fmt);
  return -1;
}

// Output path of the current member: dirname and the bare name from
// entry_pos, in lower case for foreign (case-blind) hosts. Null when the
// name is acceptable, else the message that refuses it. A name cut short
// to fit filename is refused rather than written under a shorter name.
static const char* output_name(char* out, size_t size) {
  if (name_cut) return M_LONGNAME;
  size_t len = std::strlen(filename);
  if (entry_pos > len) return M_BADNAME;
  const char* bare = filename + entry_pos;
  if (!*bare || !std::strcmp(bare, ".") || !std::strcmp(bare, "..")) return M_BADNAME;
  for (const char* p = bare; *p; p++) {
    uint8_t c = uint8_t(*p);
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return M_BADNAME;
  }
  size_t dl = std::strlen(dirname), bl = std::strlen(bare);
  if (dl + bl + 1 > size) return M_LONGNAME;
  std::memcpy(out, dirname, dl);
  for (size_t k = 0; k <= bl; k++) {
    char c = bare[k];
    if (host_os != UNIX_HOST && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    out[dl + k] = c;
  }
  return nullptr;
}

// The member's data through the sink, by its method.
static void decode_member() {
  if (method == 0)
    unstore();
  else if (method == 4)
    decode_f();
  else
    decode();
}

// Writes the member's data under a name of its own in the output directory
// and gives it the member's name only when it is complete and its CRC
// checks: a kill or a fatal error at any moment never leaves a partial file
// under a member's name.
static void write_member(const char* name) {
  outfile = file_create_temp(dirname, part_path, sizeof part_path);
  if (!outfile) {
    int err = errno;
    *part_path = 0;
    skip();
    report(fate::not_created, name, nullptr, err);
    return;
  }
  std::snprintf(cut_short_path, sizeof cut_short_path, "%s", name);
  crc = CRC_MASK;
  decode_member();
  // Buffered data reaches the disk at the close: a failure there is a
  // failed write too.
  FILE* f = outfile;
  outfile = nullptr;
  if (std::fclose(f) != 0) error(M_CANTWRIT, "");
  *cut_short_path = 0;
  // QUIRK: the show says nothing of a damaged member (unpak, through the
  // member hook, does); it is not there, and the part that needs it ends
  // the run when it cannot open it.
  if ((crc ^ CRC_MASK) != file_crc) {
    discard_partial();
    report(fate::damaged, name);
    return;
  }
  if (int err = file_commit(part_path, name)) {
    discard_partial();
    report(err == EEXIST ? fate::present : fate::not_created, name, nullptr, err);
    return;
  }
  *part_path = 0;
  written.emplace_back(name);
  if (keep_times) set_ftime_mode(name, time_stamp, file_mode, host_os);
  report(fate::written, name);
}

int extract() {
  if (check_flags()) return 0;
  char name[PATH_MAX];
  if (const char* why = output_name(name, sizeof name)) {
    std::printf("%s", why);
    print_skipped();
    skip();
    report(fate::bad_name, nullptr, why);
    return 0;
  }
  if (file_exists(name)) {
    skip();
    report(fate::present, name);
    return 0;
  }
  write_member(name);
  return 1;
}

void skip() { file_seek(arcfile, compsize, SEEK_CUR); }

void unstore() {
  // No chunk is larger than the member: a small one takes a small buffer.
  size_t size = size_t(compsize) < UNSTORE_BUF ? size_t(compsize) : UNSTORE_BUF;
  unstore_buf = static_cast<uint8_t*>(malloc_msg(size ? size : 1));
  long pos = file_tell(arcfile);
  size_t chunk = UNSTORE_BUF - size_t(pos % long(UNSTORE_ALIGN));
  if (chunk > size_t(compsize)) chunk = size_t(compsize);
  while (compsize > 0) {
    if (file_read(unstore_buf, 1, chunk, arcfile) != chunk) error(M_CANTREAD, "");
    compsize -= int32_t(chunk);
    fwrite_txt_crc(unstore_buf, chunk);
    chunk = compsize < int32_t(UNSTORE_BUF) ? size_t(compsize) : UNSTORE_BUF;
  }
  std::free(unstore_buf);
  unstore_buf = nullptr;
}

void fwrite_txt_crc(const uint8_t* p, size_t n) {
  crc_buf(p, n);
  if (!outfile) return;
  if ((file_type & 1) && host_os != UNIX_HOST) {
    // Text from a foreign host: bit 7 of every byte cleared, eight bytes
    // at a time, and nothing else: every member's file is written in binary
    // on every system, so a text member has the archive's line ends (no
    // CRLF translation anywhere).
    static uint8_t buf[TEXT_BUF];
    while (n) {
      size_t k = n < sizeof buf ? n : sizeof buf;
      size_t j = 0;
      for (; j + 8 <= k; j += 8) {
        uint64_t w;
        std::memcpy(&w, p + j, 8);
        w &= 0x7F7F7F7F7F7F7F7Full;
        std::memcpy(buf + j, &w, 8);
      }
      for (; j < k; j++) buf[j] = p[j] & 0x7F;
      if (file_write(buf, 1, k, outfile) != k) error(M_CANTWRIT, "");
      p += k;
      n -= k;
    }
    return;
  }
  if (file_write(p, 1, n, outfile) != n) error(M_CANTWRIT, "");
}

// What an earlier run that ended in a thrown error left open.
static void release() {
  discard_partial();
  *cut_short_path = 0;
  if (arcfile) std::fclose(arcfile);
  arcfile = nullptr;
  std::free(unstore_buf);
  unstore_buf = nullptr;
  decode_release();
}

static void open_archive(const char* arcname) {
  release();
  make_crctable();
  arcfile = file_open(arcname, "rb");
  if (!arcfile) error(M_CANTOPEN, arcname);
  first_hdr_pos = find_header(arcfile);
  if (first_hdr_pos < 0) error(M_NOTARJ, arcname);
  file_seek(arcfile, first_hdr_pos, SEEK_SET);
  // QUIRK: the main header's fields are read but nothing checks them, and
  // its comment is not shown.
  if (!read_header(1, arcfile, arcname)) error(M_BADCOMNT, "");
}

static void close_archive() {
  std::fclose(arcfile);
  arcfile = nullptr;
}

void extract_archive(const char* arcname, const char* dir) {
  dirname = dir;
  open_archive(arcname);
  while (read_header(0, arcfile, arcname)) extract();
  close_archive();
}

static const char* host_name(unsigned h) {
  static const char* const names[] = {"MS-DOS", "PRIMOS", "UNIX", "AMIGA", "MAC-OS", "OS/2",
                                      "APPLE GS", "ATARI ST", "NEXT", "VAX VMS", "WIN95", "WIN32"};
  return h < sizeof names / sizeof *names ? names[h] : "?";
}

static const char* type_name(int t) {
  static const char* const names[] = {"binary", "text", "comment", "directory", "label", "chapter"};
  return t >= 0 && t < int(sizeof names / sizeof *names) ? names[t] : "?";
}

list_counts list_archive(const char* arcname) {
  list_counts counts{0, 0, 0};
  dirname = "";
  open_archive(arcname);
  std::printf("%-24s %6s %-9s %-8s %10s %10s %s\n", "Name", "Method", "Type", "Host", "Original", "Compressed", "CRC");
  while (read_header(0, arcfile, arcname)) {
    counts.members++;
    std::printf("%-24s %6d %-9s %-8s %10ld %10ld ", shown_name(), method, type_name(file_type), host_name(host_os),
                long(origsize), long(compsize));
    int arg;
    if (directory_entry()) {
      std::printf("directory\n");
      skip();
      continue;
    }
    if (const char* why = member_problem(&arg)) {
      std::printf("not checked: ");
      std::printf(why, arg);
      std::printf("\n");
      skip();
      counts.unchecked++;
      continue;
    }
    crc = CRC_MASK;
    decode_member();
    bool ok = (crc ^ CRC_MASK) == file_crc;
    std::printf("%s\n", ok ? "OK" : "BAD");
    counts.bad += !ok;
  }
  close_archive();
  return counts;
}

}  // namespace arj
