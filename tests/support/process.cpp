/*
 * Runs programs, shell command lines and function bodies as child processes, and collects how they
 * ended and what they printed. run and run_child open unnamed files before the fork, wait in
 * wait_child, and read the output back only once the child has ended, so a child that prints a lot
 * can't block on a full pipe. Both report through a Result, while shell and shell_output leave the
 * forking to the C library.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "tests/support/files.h"

namespace support {

namespace {

using namespace std::chrono_literals;

// An unnamed file for a child's output, read back after it ended.
struct capture {
  FILE* f = std::tmpfile();
  capture() {
    if (!f) throw std::runtime_error("no temporary file for a child's output");
  }
  ~capture() { std::fclose(f); }
  int fd() const { return fileno(f); }
  std::string text() const {
    std::string s;
    // The child shares this file offset through fork, so it stands at the end of what was written;
    // go back before reading.
    lseek(fd(), 0, SEEK_SET);
    char buf[65536];
    for (ssize_t n; (n = read(fd(), buf, sizeof buf)) > 0;) s.append(buf, size_t(n));
    return s;
  }
};

// Waits for the child, sending the command's signal when its moment comes
// and killing it at the time limit.
void wait_child(pid_t pid, const Command& c, Result& r) {
  int st = 0;
  auto deadline = std::chrono::steady_clock::now() + c.time_limit;
  for (;;) {
    // Blocks when there is nothing to watch for. With a signal or a time limit to serve it polls,
    // so that the checks below get their turn.
    pid_t w = waitpid(pid, &st, c.signal || c.time_limit.count() ? WNOHANG : 0);
    if (w == pid) break;
    if (w < 0) throw std::runtime_error("waitpid failed");
    if (c.signal && !r.signalled && (!c.signal_when || c.signal_when())) {
      kill(pid, c.signal);
      r.signalled = true;
    }
    if (c.time_limit.count() && std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child and fills st: an end by SIGKILL (9) becomes status 137 below.
      waitpid(pid, &st, 0);
      r.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(200us);
  }
  r.exited = WIFEXITED(st);
  r.term_signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
  r.status = r.exited ? WEXITSTATUS(st) : 128 + r.term_signal;
}

}  // namespace

Result run(const Command& c) {
  capture out, err;
  std::vector<std::string> argv = c.argv;
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  // Text still buffered at the fork would exist in both processes and could be printed twice.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Comes first, so that relative output files and a relative argv[0] count from cwd. Failed
    // setup ends with 126, a failed execv with 127; _exit skips the exit handlers inherited from
    // the parent.
    if (!c.cwd.empty() && chdir(c.cwd.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int o = c.out_file.empty() ? out.fd() : open(c.out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = c.err_file.empty() ? err.fd() : open(c.err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
    for (const std::string& v : c.env) {
      // Only the first '=' splits: "A=b=c" sets A to "b=c".
      size_t eq = v.find('=');
      if (eq == std::string::npos)
        unsetenv(v.c_str());
      else
        setenv(v.substr(0, eq).c_str(), v.c_str() + eq + 1, 1);
    }
    if (c.fsize_limit >= 0) {
      // An ignored signal stays ignored across execv, so a write past the limit fails with EFBIG
      // instead of ending the program.
      signal(SIGXFSZ, SIG_IGN);
      rlimit r{rlim_t(c.fsize_limit), rlim_t(c.fsize_limit)};
      setrlimit(RLIMIT_FSIZE, &r);
    }
    execv(args[0], args.data());
    _exit(127);
  }
  Result r;
  wait_child(pid, c, r);
  // The chdir happened in the child only, so the parent has to add cwd to a relative name itself.
  auto in_cwd = [&](const std::string& f) { return f[0] == '/' || c.cwd.empty() ? f : c.cwd + "/" + f; };
  r.out = c.out_file.empty() ? out.text() : read_file(in_cwd(c.out_file));
  r.err = c.err_file.empty() ? err.text() : read_file(in_cwd(c.err_file));
  return r;
}

Result run_child(const std::function<void()>& body) {
  capture out;
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (dup2(out.fd(), 1) < 0 || dup2(out.fd(), 2) < 0) _exit(126);
    body();
    // _exit does not flush stdio, so what body printed would be lost without this.
    std::fflush(nullptr);
    _exit(0);
  }
  Result r;
  wait_child(pid, Command{}, r);
  r.out = out.text();
  return r;
}

int shell(const std::string& cmd) {
  std::fflush(nullptr);
  int st = std::system(cmd.c_str());
  return st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string shell_output(const std::string& cmd) {
  std::string out;
  std::fflush(nullptr);
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

std::string quote(const std::string& s) {
  std::string q = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the word, adds \' and reopens
  // it: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

bool wait_until(const std::function<bool()>& cond, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // Tested before the clock, so cond runs at least once even with a limit of zero.
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

}  // namespace support
