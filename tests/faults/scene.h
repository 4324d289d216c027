// The fault tests' scene: the real program on a copy of the data set with a
// fresh TEMP, run with limits and signals, and the verdict every run must
// meet.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/archive/arj_fixture.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/show.h"

namespace faults {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer tree runs the unit tests one after another: there a sample
// of each table stands for the whole.
inline constexpr bool sanitized = true;
#else
inline constexpr bool sanitized = false;
#endif

// What the parts read from the extraction directory.
inline const char* const members[] = {
    "bump.pcx",    "screen1.pcx", "screen2.pcx", "screen3.pcx", "screen4.pcx", "screen5.pcx",
    "title.pcx",   "test.pcx",    "test1.pcx",   "tex.pcx",     "tex1.pcx",    "tex2.pcx",
    "tex3.pcx",    "zorbel.1",    "zorbel.2",    "zorbel.3",    "zorbel.4",    "zorbel.5",
    "zorbel.6",    "zorbel.7",    "zorbel.8",    "zorbel.9"};
// What the show reads from its data directory.
inline const char* const data_files[] = {"quillon.pak", "font24.dat", "setup.pcx", "fiction.dmf"};

using support::snapshot;
inline std::string slurp(const std::string& path) { return support::read_file(path); }
inline void spit(const std::string& path, const std::string& content) { support::write_file(path, content); }

struct Outcome {
  int code = -1;  // exit code; -1 when the program did not exit by itself
  std::string out, err;
  std::vector<std::string> trace;
};

struct Launch {
  std::vector<std::string> args;
  // TEMP: the scene's own unless given; TMPDIR: inherited unless given.
  // The value "<unset>" removes the variable.
  std::optional<std::string> temp, tmpdir;
  rlim_t fsize = RLIM_INFINITY;  // RLIMIT_FSIZE (SIGXFSZ as the system leaves it)
  rlim_t memory = RLIM_INFINITY;  // RLIMIT_AS, bytes
  bool stdout_unread = false;  // standard output a pipe that nobody reads
  bool hangup_ignored = false;  // started as nohup starts it
  int signal = 0;
  std::function<bool()> signal_when;  // polled until it holds
  std::string tag;  // runs at the same time: trace<tag>, stdout<tag>.txt, stderr<tag>.txt
  std::vector<std::pair<std::string, std::string>> env;  // further variables
};

// A run of the show under way.
struct Running {
  pid_t pid;
  Launch launch;
  bool signalled = false;
};

// A work directory with a copy of the data set and an empty TEMP.
struct Scene {
  support::TempDir dir{"faults"};  // removed at the end, write-protected parts too
  std::string work = dir.path, data = work + "/data", temp = work + "/temp";
  std::map<std::string, std::string> temp_before, data_before;

  Scene() {
    fs::create_directory(data);
    fs::create_directory(temp);
    for (const char* f : data_files) fs::copy_file(std::string(QUILLON_DATA) + "/" + f, data + "/" + f);
    spit(work + "/esc", "0 press esc\n");
  }
  std::string original(const std::string& name) const { return slurp(std::string(QUILLON_DATA) + "/" + name); }
  // The state the run must leave behind.
  void freeze() {
    temp_before = snapshot(temp);
    data_before = snapshot(data);
  }

  std::string trace_of(const Launch& l) const { return work + "/trace" + l.tag; }

  // The show headless on the data copy; Escape held unless args say
  // otherwise, so the parts that test it end at once.
  Outcome run(Launch l) {
    Running r = start(std::move(l));
    return wait(r);
  }

  Running start(Launch l) {
    if (!l.temp) l.temp = temp;
    std::vector<std::string> argv{QUILLON_BIN, "--headless", "--data", data, "--trace", trace_of(l)};
    if (l.args.empty()) l.args = {"--keys", work + "/esc"};
    argv.insert(argv.end(), l.args.begin(), l.args.end());
    // What the run must leave as it is: the scene as first run, or as the
    // test froze it.
    if (temp_before.empty() && data_before.empty()) freeze();

    // A trace of an earlier run must not satisfy signal_when.
    fs::remove(trace_of(l));
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(work.c_str()) != 0) _exit(126);
      auto put = [](const char* name, const std::optional<std::string>& v) {
        if (v)
          setenv(name, v->c_str(), 1);
        else
          unsetenv(name);
      };
      put("TEMP", *l.temp == "<unset>" ? std::nullopt : l.temp);
      if (l.tmpdir) put("TMPDIR", *l.tmpdir == "<unset>" ? std::nullopt : l.tmpdir);
      for (const auto& [name, value] : l.env) setenv(name.c_str(), value.c_str(), 1);
      // The signals as a shell started from a terminal leaves them,
      // whatever the test runner's own are.
      for (int sig : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE, SIGXFSZ}) signal(sig, SIG_DFL);
      if (l.hangup_ignored) signal(SIGHUP, SIG_IGN);
      if (l.fsize != RLIM_INFINITY) {
        rlimit r{l.fsize, l.fsize};
        setrlimit(RLIMIT_FSIZE, &r);
      }
      if (!freopen(("stdout" + l.tag + ".txt").c_str(), "w", stdout) ||
          !freopen(("stderr" + l.tag + ".txt").c_str(), "w", stderr))
        _exit(126);
      if (l.stdout_unread) {
        int p[2];
        if (pipe(p) != 0 || dup2(p[1], 1) < 0) _exit(126);
        close(p[0]);
        close(p[1]);
      }
      if (l.memory != RLIM_INFINITY) {
        rlimit r{l.memory, l.memory};
        setrlimit(RLIMIT_AS, &r);
      }
      std::vector<char*> a;
      for (std::string& s : argv) a.push_back(s.data());
      a.push_back(nullptr);
      execv(a[0], a.data());
      _exit(127);
    }
    return Running{pid, std::move(l)};
  }

  // Waits for the run to end, sending its signal when due.
  Outcome wait(Running& r) {
    const Launch& l = r.launch;
    const pid_t pid = r.pid;
    Outcome o;
    int st = 0;
    bool& signalled = r.signalled;
    auto deadline = std::chrono::steady_clock::now() + 60s;
    for (;;) {
      pid_t w = waitpid(pid, &st, WNOHANG);
      if (w == pid) break;
      if (l.signal && !signalled && (!l.signal_when || l.signal_when())) {
        kill(pid, l.signal);
        signalled = true;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &st, 0);
        ADD_FAILURE() << "the show did not end within a minute";
        break;
      }
      std::this_thread::sleep_for(200us);
    }
    if (l.signal) {
      EXPECT_TRUE(signalled) << "the show ended before the signal was sent";
    }
    if (WIFEXITED(st)) o.code = WEXITSTATUS(st);
    EXPECT_FALSE(WIFSIGNALED(st)) << "ended by signal " << WTERMSIG(st);
    o.out = slurp(work + "/stdout" + l.tag + ".txt");
    o.err = slurp(work + "/stderr" + l.tag + ".txt");
    o.trace = support::read_lines(trace_of(l));
    return o;
  }
};

// Whether text matches the pattern, where '*' stands for any run of
// characters but line feeds.
inline bool glob_match(const std::string& text, const std::string& pat, size_t t = 0, size_t p = 0) {
  for (; p < pat.size(); ++p, ++t) {
    if (pat[p] == '*') {
      for (size_t k = t; k <= text.size(); ++k) {
        if (glob_match(text, pat, k, p + 1)) return true;
        if (k < text.size() && text[k] == '\n') break;
      }
      return false;
    }
    if (t >= text.size() || text[t] != pat[p]) return false;
  }
  return t == text.size();
}

// The common verdict: the exit code, one line on standard error matching
// the pattern err (glob_match; none when err is empty), TEMP and the data
// as they were, nothing but the run's own outputs in the work directory.
// The trace's exit event holds the show's own code (trace_code, when it is
// not the process's: an output that fails at the end changes only that).
inline void expect_clean_end(Scene& s, const Outcome& o, int code, const std::string& err, int trace_code = -1) {
  EXPECT_EQ(o.code, code) << "stdout:\n" << o.out << "stderr:\n" << o.err;
  if (err.empty()) {
    EXPECT_EQ(o.err, "");
  } else {
    EXPECT_TRUE(glob_match(o.err, err + "\n")) << "stderr:\n" << o.err << "expected: " << err;
  }
  EXPECT_EQ(o.err.find("Sanitizer"), std::string::npos);
  EXPECT_EQ(o.err.find("runtime error"), std::string::npos);
  EXPECT_EQ(snapshot(s.temp), s.temp_before) << "TEMP changed";
  EXPECT_EQ(snapshot(s.data), s.data_before) << "the data directory changed";
  for (const auto& e : fs::directory_iterator(s.work)) {
    std::string n = e.path().filename().string();
    auto begins = [&n](const char* with) { return n.rfind(with, 0) == 0; };
    EXPECT_TRUE(n == "data" || n == "temp" || n == "esc" || n == "keys" || n == "outside" || n == "tmpdir" ||
                n == "outputs" || begins("trace") || begins("stdout") || begins("stderr"))
        << "left behind: " << n;
  }
  if (!o.trace.empty() && o.code >= 0) {
    EXPECT_EQ(o.trace.back(), "{\"ev\":\"exit\",\"code\":" + std::to_string(trace_code < 0 ? code : trace_code) + "}");
  }
}

inline const std::string archive_failed = "quillon: the data archive quillon.pak could not be extracted";

// Runs the shell script with the arguments $1, $2, ... in cwd, in a user and
// mount namespace of its own, so that it may mount what it needs; the
// mounts go with it. The script exits with 77 when a mount is refused
// (the caller skips).
inline support::Result in_mount_namespace(const std::string& script, const std::vector<std::string>& args,
                                          const std::string& cwd) {
  std::vector<std::string> argv{"/usr/bin/unshare", "-rm", "/bin/sh", "-c", script, "sh"};
  argv.insert(argv.end(), args.begin(), args.end());
  return support::run({.argv = argv, .cwd = cwd});
}

#define NEED_DATA() \
  if (!support::have_data()) GTEST_SKIP() << "no data set built"

}  // namespace faults
