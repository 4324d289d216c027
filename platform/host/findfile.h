// The DOS directory search (_dos_findfirst / _dos_findnext) on the host's
// file system, used by the clean-up of the extracted files.
#pragma once
#include <string>

struct find_t {
  char name[256];  // the found file's name (no directory)
  // search state
  std::string dir, pattern;
  void* handle = nullptr;
};
enum { A_NORMAL = 0 };
// Pattern is a directory prefix followed by a DOS wildcard name ("*.pcx",
// "zorbel.*"); matching ignores case as DOS did. 0 when a file was found.
int dos_findfirst(const char* path, unsigned attrib, find_t* f);
int dos_findnext(find_t* f);
void dos_findclose(find_t* f);
