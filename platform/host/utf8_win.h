// The Windows host's text at the seam: the program's strings are UTF-8
// (its manifest makes UTF-8 the code page of the narrow calls and of argv),
// the wide calls take UTF-16.
#pragma once
#include <windows.h>

#include <string>

inline std::wstring host_wide(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

inline std::string host_utf8(const wchar_t* w, size_t len) {
  if (!len) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w, int(len), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, int(len), s.data(), n, nullptr, nullptr);
  return s;
}
