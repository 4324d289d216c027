#include "platform/host/process.h"
#include "platform/host/utf8_win.h"

#include <fcntl.h>
#include <io.h>
#include <psapi.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <random>

// The processes started and not yet reaped, by id.
static std::map<int, HANDLE> children;

// One argument as the C library of the started program splits its command
// line: quoted when it has blanks or quotes, backslashes doubled before a
// quote.
static std::wstring quoted(const std::wstring& a) {
  if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring::npos) return a;
  std::wstring q = L"\"";
  for (size_t i = 0;; ++i) {
    size_t slashes = 0;
    while (i < a.size() && a[i] == L'\\') ++i, ++slashes;
    if (i == a.size()) {
      q.append(slashes * 2, L'\\');
      break;
    }
    if (a[i] == L'"') q.append(slashes * 2 + 1, L'\\');
    else q.append(slashes, L'\\');
    q += a[i];
  }
  return q + L"\"";
}

int host_spawn(const std::vector<std::string>& args, int stdin_fd) {
  if (args.empty()) return -1;
  std::wstring line;
  for (const std::string& a : args) line += (line.empty() ? L"" : L" ") + quoted(host_wide(a));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = stdin_fd >= 0 ? HANDLE(_get_osfhandle(stdin_fd)) : GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  // Only the handle given as its standard input is inherited, made
  // inheritable for this start alone (the pipe's ends are not, so the
  // reader sees the end of its input when this process closes its end).
  HANDLE in = si.hStdInput;
  if (stdin_fd >= 0) SetHandleInformation(in, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  PROCESS_INFORMATION pi{};
  // A process group of its own: a Ctrl+C meant for the show does not cut
  // the child short.
  BOOL ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP, nullptr,
                           nullptr, &si, &pi);
  if (stdin_fd >= 0) SetHandleInformation(in, HANDLE_FLAG_INHERIT, 0);
  if (!ok) return -1;
  CloseHandle(pi.hThread);
  children[int(pi.dwProcessId)] = pi.hProcess;
  return int(pi.dwProcessId);
}

bool host_reap(int pid) {
  auto it = children.find(pid);
  if (it == children.end()) return false;
  HANDLE h = it->second;
  children.erase(it);
  DWORD code = 1;
  bool done = WaitForSingleObject(h, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(h, &code);
  CloseHandle(h);
  return done && code == 0;
}

bool host_pipe(int fds[2]) { return _pipe(fds, 1 << 16, _O_BINARY | _O_NOINHERIT) == 0; }

// A pipe's buffer is given when it is made (host_pipe) and can't be
// changed afterwards.
void host_pipe_buffer(int, size_t) {}

bool host_write_all(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n) {
    unsigned chunk = n > (1u << 30) ? 1u << 30 : unsigned(n);
    int w = _write(fd, p, chunk);
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

void host_close(int fd) { _close(fd); }

std::FILE* host_fdopen(int fd, const char* mode) { return _fdopen(fd, mode); }

std::string host_temp_beside(const std::string& path, const char* tag, int* fd_out) {
  static std::mt19937 pick(std::random_device{}() ^ GetCurrentProcessId());
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string t = path + "." + tag + ".";
    for (int i = 0; i < 6; ++i) t += letters[pick() % (sizeof letters - 1)];
    int fd = _wopen(host_wide(t).c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return "";
    }
    if (fd_out) *fd_out = fd;
    else _close(fd);
    return t;
  }
  return "";
}

bool host_stderr_is_terminal() { return _isatty(2) != 0; }

long host_peak_memory_kb() {
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) return 0;
  return long(pmc.PeakWorkingSetSize / 1024);
}
