/*
 * Lists a whole directory through FindFirstFileW and picks the matching files itself.
 * dos_findfirst keeps the directory, pattern and search handle in the caller's find_t, and
 * dos_findnext goes on from there. Running out of matches closes the handle; a caller that stops
 * earlier has to call dos_findclose.
 */
#include "platform/host/findfile.h"
#include "platform/host/utf8_win.h"

#include <cstring>

// DOS wildcards, ignoring case as DOS did; the names are matched here and
// not by FindFirstFile, which also matches a pattern against the short
// (8.3) names.
static bool wild_match(const char* p, const char* s) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  if (!*p) return !*s;
  // A star matches nothing, or takes one character and tries again: "*.pcx" on "a.pcx" takes the
  // a, then matches the rest.
  if (*p == '*') return wild_match(p + 1, s) || (*s && wild_match(p, s + 1));
  if (!*s) return false;
  return (*p == '?' || lower(*p) == lower(*s)) && wild_match(p + 1, s + 1);
}

static bool take(find_t* f, const WIN32_FIND_DATAW& e) {
  if (e.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  std::string name = host_utf8(e.cFileName, wcslen(e.cFileName));
  // A name too long for the field with its terminator is skipped, not cut.
  if (name.size() >= sizeof f->name || !wild_match(f->pattern.c_str(), name.c_str())) return false;
  std::memcpy(f->name, name.c_str(), name.size() + 1);
  return true;
}

static bool next_match(find_t* f) {
  WIN32_FIND_DATAW e;
  while (FindNextFileW(f->handle, &e))
    if (take(f, e)) return true;
  return false;
}

int dos_findfirst(const char* path, unsigned, find_t* f) {
  std::string p(path);
  size_t sep = p.find_last_of("/\\");
  f->dir = sep == std::string::npos ? std::string(".\\") : p.substr(0, sep + 1);
  f->pattern = sep == std::string::npos ? p : p.substr(sep + 1);
  WIN32_FIND_DATAW e;
  HANDLE h = FindFirstFileW(host_wide(f->dir + "*").c_str(), &e);
  if (h == INVALID_HANDLE_VALUE) return -1;
  f->handle = h;
  // FindFirstFileW has already delivered one entry, so that is tried first.
  if (take(f, e) || next_match(f)) return 0;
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
  if (f->handle) FindClose(f->handle);
  f->handle = nullptr;
}
