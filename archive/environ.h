// The reader's environment layer: every file and memory operation of the
// archive reader goes through these thin wrappers. It is the archive
// library's own host layer, and its one file with POSIX calls: creating an
// output file exclusively and never through a link (open with O_EXCL and
// O_NOFOLLOW), testing a name without blocking on a FIFO, and whether a
// directory can take new files (stat, faccessat). The rest of the library
// uses the C and C++ standard libraries only.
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
size_t file_read(void* buf, size_t size, size_t count, FILE* f);
int file_seek(FILE* f, long offset, int origin);
long file_tell(FILE* f);
size_t file_write(const void* buf, size_t size, size_t count, FILE* f);
void* xmalloc(size_t size);
// 1 when name opens for reading in binary mode, else 0.
int file_exists(const char* name);
// 0 when name is a directory that files can be created in, else the errno
// that says why not (ENOENT, ENOTDIR, EACCES, ...).
int dir_usable(const char* name);
// Extracted files keep their creation time and default attributes.
int set_ftime_mode(const char* name, uint32_t time_stamp, unsigned file_mode, unsigned host_os);

}  // namespace arj
