#include "platform/host/tempdir.h"
#include "platform/host/utf8_win.h"

#include <sddl.h>

#include <cstring>
#include <random>
#include <vector>

// The lock is the marker file quillon.run held open without sharing: no
// other process can open it while the run lives, and the system closes it
// however the process ends. The directory is made with an access list
// that lets only its owner (this user) in.
static constexpr char prefix[] = "quillon-";
static constexpr wchar_t marker[] = L"quillon.run";

static std::string system_error() {
  DWORD code = GetLastError();
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string s = text ? host_utf8(text, wcslen(text)) : "error " + std::to_string(code);
  LocalFree(text);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.')) s.pop_back();
  return s;
}

// Removes every entry of dir that is not a directory (a link goes, not what
// it names), the marker last.
static void clear_dir(const std::wstring& dir) {
  WIN32_FIND_DATAW e;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &e);
  if (h == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> names;
  do {
    if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (wcscmp(e.cFileName, marker) != 0) names.push_back(e.cFileName);
  } while (FindNextFileW(h, &e));
  FindClose(h);
  for (const std::wstring& n : names) {
    std::wstring p = dir + L"\\" + n;
    SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only member goes as well
    DeleteFileW(p.c_str());
  }
  DeleteFileW((dir + L"\\" + marker).c_str());
}

static HANDLE take_lock(const std::wstring& dir, DWORD disposition) {
  return CreateFileW((dir + L"\\" + marker).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// This user's security identifier as text ("S-1-5-21-..."); the owner
// rights (OW) otherwise.
static std::wstring user_sid() {
  std::wstring text = L"OW";
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return text;
  DWORD n = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &n);
  std::vector<char> buf(n);
  wchar_t* sid = nullptr;
  if (n && GetTokenInformation(token, TokenUser, buf.data(), n, &n) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid, &sid)) {
    text = sid;
    LocalFree(sid);
  }
  CloseHandle(token);
  return text;
}

const char* host_make_private_dir(const std::string& parent, host_private_dir& d) {
  static std::string why;
  d = host_private_dir{};
  std::string base = parent;
  while (base.size() > 1 && (base.back() == '/' || base.back() == '\\') && base[base.size() - 2] != ':') base.pop_back();
  if (base.back() != '/' && base.back() != '\\') base += '\\';
  // Full access for this user alone, inherited by the files in it.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, FALSE};
  std::wstring sddl = L"D:P(A;OICI;FA;;;" + user_sid() + L")";
  ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sa.lpSecurityDescriptor, nullptr);
  static std::mt19937 pick(std::random_device{}() ^ GetCurrentProcessId() ^ GetTickCount());
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string path;
  std::wstring wpath;
  bool made = false;
  for (int attempt = 0; attempt < 100 && !made; ++attempt) {
    path = base + prefix;
    for (int i = 0; i < 6; ++i) path += letters[pick() % (sizeof letters - 1)];
    wpath = host_wide(path);
    made = CreateDirectoryW(wpath.c_str(), sa.lpSecurityDescriptor ? &sa : nullptr);
    if (!made && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  if (!made) why = system_error();
  LocalFree(sa.lpSecurityDescriptor);
  if (!made) return why.c_str();
  HANDLE lock = take_lock(wpath, CREATE_NEW);
  if (lock == INVALID_HANDLE_VALUE) {
    why = system_error();
    RemoveDirectoryW(wpath.c_str());
    return why.c_str();
  }
  d.path = path;
  d.lock = intptr_t(lock);
  return nullptr;
}

void host_remove_private_dir(host_private_dir& d) {
  if (d.path.empty()) return;
  std::wstring w = host_wide(d.path);
  // Closed first: the marker cannot be deleted while it is held without
  // sharing.
  if (d.lock != -1) CloseHandle(HANDLE(d.lock));
  clear_dir(w);
  RemoveDirectoryW(w.c_str());
  d = host_private_dir{};
}

// A name host_make_private_dir makes: the prefix and six letters and digits.
static bool private_name(const std::string& n) {
  size_t p = sizeof prefix - 1;
  if (n.compare(0, p, prefix) != 0 || n.size() != p + 6) return false;
  for (size_t i = p; i < n.size(); i++) {
    char c = n[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

int host_remove_stale_dirs(const std::string& parent) {
  std::wstring base = host_wide(parent);
  while (!base.empty() && (base.back() == L'/' || base.back() == L'\\')) base.pop_back();
  WIN32_FIND_DATAW e;
  HANDLE h = FindFirstFileW((base + L"\\*").c_str(), &e);
  if (h == INVALID_HANDLE_VALUE) return 0;
  std::vector<std::wstring> candidates;
  do {
    bool dir = (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(e.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (dir && private_name(host_utf8(e.cFileName, wcslen(e.cFileName)))) candidates.push_back(e.cFileName);
  } while (FindNextFileW(h, &e));
  FindClose(h);
  int removed = 0;
  for (const std::wstring& n : candidates) {
    std::wstring dir = base + L"\\" + n;
    // The marker opens without sharing only when no run holds it; a
    // directory without one was never locked and is not taken for stale.
    HANDLE lock = take_lock(dir, OPEN_EXISTING);
    if (lock == INVALID_HANDLE_VALUE) continue;
    CloseHandle(lock);
    clear_dir(dir);
    removed += RemoveDirectoryW(dir.c_str()) != 0;
  }
  return removed;
}
