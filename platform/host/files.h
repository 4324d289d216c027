// The host's file system: opening the show's data files, the checks the
// start-up makes, and where the program and its data lie.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Opens a data file for binary reading, but only a regular file (or a link
// to one): a FIFO or device planted under a data file's name in a shared
// directory must neither block the show nor feed it. Null otherwise.
std::FILE* host_open_data(const char* name);

// Reads the whole of a regular file (opened for reading only, so a
// read-only file or file system serves as well).
enum class host_read { ok, cannot_open, read_failed, no_memory };
host_read host_read_file(const char* name, std::vector<char>& out);

// Null when dir is a directory this process may create files in; otherwise
// why not (the system's text of the error).
const char* host_dir_unusable(const char* dir);
bool host_exists(const char* path);
// Makes the directory and its missing parents (as mkdir -p); null when it
// is there, otherwise why not.
const char* host_make_dirs(const char* path);
// 0 when path can take an output file (it is one that may be written, or
// it can be created there: a probe file is made and removed), else the
// errno that says why not (EISDIR, ENAMETOOLONG, ENOENT, EACCES, ...).
int host_output_place_error(const char* path);
// Deletes path if it is a regular file (not a link, device or pipe).
void host_remove_regular(const char* path);
bool host_readable(const char* path);
// The directory of the running program ("" when the system does not say).
std::string host_program_dir();
// Makes dir the current directory; false when it cannot.
bool host_chdir(const char* dir);
// The path made absolute against the current directory.
std::string host_absolute(const std::string& path);

// A variable of the environment; null when unset.
const char* host_env(const char* name);
// The directory that stands in for "c:" when TEMP is unset or empty.
std::string host_temp_dir();
