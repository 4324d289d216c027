/*
 * Looks up the user's settings and pictures folders through the shell, and replaces a file by
 * writing a temporary one beside it, flushing it and renaming it over the target. Paths are UTF-8
 * outside and UTF-16 for the wide calls. Replacing returns null on success, else an error message.
 */
#include "platform/host/userfiles.h"

#include "platform/host/files.h"
#include "platform/host/utf8_win.h"

#include <shlobj.h>

#include <cerrno>
#include <cstring>
#include <random>

// A folder the shell names (the roaming application data, the pictures);
// "" when it names none.
static std::string known_folder(REFKNOWNFOLDERID id) {
  wchar_t* w = nullptr;
  std::string s;
  if (SHGetKnownFolderPath(id, 0, nullptr, &w) == S_OK && w) s = host_utf8(w, wcslen(w));
  // The shell's string is the caller's to free even when the call fails; null is accepted.
  CoTaskMemFree(w);
  return s;
}

// %APPDATA%\Quillon\quillon.conf.
std::string host_settings_path() {
  std::string d = known_folder(FOLDERID_RoamingAppData);
  return d.empty() ? "" : d + "\\Quillon\\quillon.conf";
}

// The user's Pictures folder.
std::string host_pictures_dir() { return known_folder(FOLDERID_Pictures); }

static const char* windows_error(DWORD e) {
  return e == ERROR_ACCESS_DENIED ? std::strerror(EACCES) : e == ERROR_DISK_FULL ? std::strerror(ENOSPC) : std::strerror(EIO);
}

const char* host_replace_file(const std::string& path, const std::string& text) {
  size_t sep = path.find_last_of("/\\");
  if (sep != std::string::npos && sep > 0)
    if (const char* why = host_make_dirs(path.substr(0, sep).c_str())) return why;
  static std::mt19937 pick(std::random_device{}() ^ GetCurrentProcessId());
  std::wstring tmp;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    // Staying in the target's folder keeps the rename on one volume; a.conf may become
    // a.conf.4821.
    tmp = host_wide(path + "." + std::to_string(pick() % 1000000));
    h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CREATE_NEW refuses an existing file, so only a taken name earns another draw.
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return windows_error(GetLastError());
  }
  if (h == INVALID_HANDLE_VALUE) return std::strerror(EEXIST);
  DWORD done = 0, err = 0;
  if (!text.empty() && (!WriteFile(h, text.data(), DWORD(text.size()), &done, nullptr) || done != text.size()))
    err = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
  if (!err && !FlushFileBuffers(h)) err = GetLastError();
  // Opened without sharing, the file can be neither renamed nor deleted until this handle is
  // closed.
  CloseHandle(h);
  // One step: the file is the old one or the new one whole.
  if (!err && !MoveFileExW(tmp.c_str(), host_wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    err = GetLastError();
  if (!err) return nullptr;
  DeleteFileW(tmp.c_str());
  return windows_error(err);
}
