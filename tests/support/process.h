// Test support: running programs and children, and waiting for a condition
// instead of for a fixed time.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace support {

struct Command {
  std::vector<std::string> argv{};  // argv[0] is a path, not looked up
  std::string cwd{};                // empty: this process's
  // On top of this process's environment: "NAME=value" sets NAME, "NAME"
  // alone removes it.
  std::vector<std::string> env{};
  // Where standard output and error go, relative to cwd; empty: a file of
  // its own. Either way Result holds what was written. Standard input is
  // /dev/null.
  std::string out_file{}, err_file{};
  long long fsize_limit = -1;  // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored
  // A signal sent once signal_when holds (at once without it); polled while
  // the program runs.
  int signal = 0;
  std::function<bool()> signal_when{};
  std::chrono::milliseconds time_limit{0};  // then SIGKILL; 0: none
};

struct Result {
  int status = -1;       // exit code, or 128 + the signal that ended it
  bool exited = false;   // ended by exiting (not by a signal)
  int term_signal = 0;   // the signal that ended it
  bool signalled = false;  // Command::signal was sent
  bool timed_out = false;  // killed at the time limit
  std::string out, err;
};

Result run(const Command& c);

// Runs body in a child process with standard output and error both going
// to Result::out; the child exits 0 when body returns.
Result run_child(const std::function<void()>& body);

// A command line through /bin/sh: its exit code (-1 when a signal ended it),
// or what it printed on standard output.
int shell(const std::string& cmd);
std::string shell_output(const std::string& cmd);
// s as one word of a shell command line.
std::string quote(const std::string& s);

// Polls cond until it holds (true) or the time is up (false).
bool wait_until(const std::function<bool()>& cond, std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace support
