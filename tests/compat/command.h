// Host commands for the compatibility tests: tmux, xdotool, xwd, Xvfb and
// the terminal emulators, run by argument vector (no shell quoting).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vantrel::compat {

struct CommandResult {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string out;  // standard output
};

// Runs argv to its end with standard error dropped.
CommandResult run_command(const std::vector<std::string>& argv);

// The path of the executable name on PATH, or empty.
std::string path_of(const std::string& name);
inline bool on_path(const std::string& name) { return !path_of(name).empty(); }

// A process left running in its own process group until stop().
class Background {
 public:
  Background() = default;
  ~Background() { stop(); }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  // Starts argv with env added to the environment; when keep_fd >= 0 it
  // becomes the child's descriptor 3. Output goes to log (or /dev/null).
  bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
             int keep_fd = -1, const std::string& log = "/dev/null");
  // Ends the process group (SIGTERM, then SIGKILL after a second).
  void stop();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// Ends the processes whose ids the file lists, one a line, that still
// belong to dir (dir in their command line, or their working directory in
// it): SIGHUP, then SIGKILL for those left after a second.
void end_listed_processes(const std::string& pid_file, const std::string& dir);

// Process groups to end when the harness itself is interrupted (SIGINT,
// SIGTERM): the emulators and X servers it started.
void keep_for_interrupt(pid_t group);
void forget_for_interrupt(pid_t group);
void end_kept_on_interrupt();

std::int64_t now_ms();

// Calls pred until it holds or timeout_ms has passed; true when it held.
template <class Pred>
bool poll_until(Pred pred, int timeout_ms, int step_ms = 20) {
  const std::int64_t end = now_ms() + timeout_ms;
  for (;;) {
    if (pred()) return true;
    if (now_ms() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(step_ms));
  }
}

}  // namespace vantrel::compat
