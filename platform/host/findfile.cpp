/*
 * Walks a directory with readdir and keeps it open in find_t between calls. The search closes
 * itself when matches run out; a caller that stops earlier must call dos_findclose.
 */
#include "platform/host/findfile.h"

#include <dirent.h>
#include <fnmatch.h>

#include <cstring>

static bool next_match(find_t* f) {
  DIR* d = static_cast<DIR*>(f->handle);
  while (dirent* e = readdir(d)) {
    // Some file systems report no type, so DT_UNKNOWN entries pass unchecked.
    if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN) continue;  // normal files only
    if (fnmatch(f->pattern.c_str(), e->d_name, FNM_CASEFOLD) != 0) continue;
    size_t n = std::strlen(e->d_name);
    if (n >= sizeof f->name) continue;  // cannot be one of our names
    std::memcpy(f->name, e->d_name, n + 1);
    return true;
  }
  return false;
}

int dos_findfirst(const char* path, unsigned, find_t* f) {
  std::string p(path);
  size_t slash = p.rfind('/');
  f->dir = slash == std::string::npos ? std::string(".") : p.substr(0, slash + 1);
  f->pattern = slash == std::string::npos ? p : p.substr(slash + 1);
  f->handle = opendir(f->dir.c_str());
  if (!f->handle) return -1;
  if (next_match(f)) return 0;
  dos_findclose(f);
  return -1;
}

int dos_findnext(find_t* f) {
  if (!f->handle) return -1;
  if (next_match(f)) return 0;
  dos_findclose(f);
  return -1;
}

void dos_findclose(find_t* f) {
  if (f->handle) closedir(static_cast<DIR*>(f->handle));
  // The null handle makes a repeated close harmless and a later dos_findnext return -1.
  f->handle = nullptr;
}
