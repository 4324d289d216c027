// The reader's environment layer: every file and memory operation of the
// archive reader goes through these thin wrappers. It is the archive
// library's own host layer. environ.cpp holds what needs the C library
// alone; the calls into the system are in environ_sys.cpp (POSIX: creating
// an output file exclusively and never through a link with O_EXCL and
// O_NOFOLLOW, putting it under its name without replacing anything by link
// and unlink, its time by utimensat, testing a name without blocking on a
// FIFO, whether a directory can take new files by stat and faccessat) or
// environ_sys_win.cpp on Windows. The rest of the library uses the C and
// C++ standard libraries only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace arj {

FILE* file_open(const char* name, const char* mode);
// Creates name for writing only when nothing (no file, no link) is there:
// the output of an archive must never replace or follow what it finds.
// Null when the file could not be created.
FILE* file_create(const char* name, const char* mode);
// Creates a new file for writing under a name of its own in the directory
// prefix dir (a name no member has: it begins with a dot), the name in
// out. Null when none could be created.
FILE* file_create_temp(const char* dir, char* out, size_t size);
// Gives the file from the name to (one step: to holds the whole file or
// nothing), only when nothing is there under that name. 0, or the errno
// that says why not.
int file_commit(const char* from, const char* to);
// Deletes the file name.
void file_discard(const char* name);
size_t file_read(void* buf, size_t size, size_t count, FILE* f);
int file_seek(FILE* f, long offset, int origin);
long file_tell(FILE* f);
size_t file_write(const void* buf, size_t size, size_t count, FILE* f);
// For tests: called with every block file_write is about to write (a fault
// can be injected at a chosen one); null for none.
using write_hook = void (*)(FILE* f, const void* buf, size_t n);
void set_write_hook(write_hook hook);
void* xmalloc(size_t size);
// 1 when name opens for reading in binary mode, else 0.
int file_exists(const char* name);
// 0 when name is a directory that files can be created in, else the errno
// that says why not (ENOENT, ENOTDIR, EACCES, ...).
int dir_usable(const char* name);
// Gives name the member's modification time (from a UNIX host seconds
// since 1970, from any other a DOS date and time in local time); the mode
// stays the default. 0, or the errno of the failure.
int set_ftime_mode(const char* name, uint32_t time_stamp, unsigned file_mode, unsigned host_os);

}  // namespace arj
