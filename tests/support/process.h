// Runs the real program for the tests: with both streams redirected, or on a
// pseudo-terminal read by a real terminal emulator.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/vterm_screen.h"

namespace vantrel::testing {

// A fresh directory under /tmp, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// The three header lines and the starting colours 15 on 1 that every
// script of the tests begins with.
inline const std::string kScriptStart =
    "ClearScreen\r\nChangeColor 10 0\r\n"
    "Display \"Vantrel Questionnaire Generator by the Vantrel authors, 2026|\"\r\n"
    "ChangeColor 15 1\r\n";

// A terminal's settings, and whether two of them are the same.
termios settings_of(int fd);
bool same_settings(const termios& a, const termios& b);

std::string read_file(const std::string& path);
bool write_file(const std::string& path, std::string_view bytes);
bool file_exists(const std::string& path);

struct Redirected {
  int exit_status = -1;  // -1 when it did not exit normally
  int killed_by = 0;     // the signal that ended it, or 0
  std::string output;
  std::string errors;   // what it wrote to standard error
  long max_rss_kb = 0;  // the peak resident memory of the run
  bool hung = false;    // killed at the time limit
};

// Runs binary in dir with input as its standard input and its standard
// output captured; `wrapper` (a command and its arguments, such as setpriv)
// runs it when given, `args` are the program's own. A run still going after
// limit_ms is killed.
Redirected run_redirected(const std::string& binary, const std::string& dir, std::string_view input,
                          const std::vector<std::string>& wrapper = {}, int limit_ms = 60000,
                          const std::vector<std::string>& args = {});

// The program run in dir with arguments and an empty standard input.
inline Redirected run_with_arguments(const std::string& binary, const std::string& dir,
                                     const std::vector<std::string>& args) {
  return run_redirected(binary, dir, {}, {}, 60000, args);
}

class PtyRun {
 public:
  PtyRun(const std::string& binary, const std::string& dir, int rows = 25, int cols = 80,
         std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8"},
         std::vector<std::string> args = {});
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  void send(std::string_view bytes);
  // Feeds the program's output to the screen until pred holds; false when it
  // still does not after timeout_ms.
  bool wait_until(const std::function<bool(const VtermScreen&)>& pred, int timeout_ms = 5000);
  // Waits until row shows text (from column 1, trailing blanks ignored).
  bool wait_row(int row, std::string_view text, int timeout_ms = 5000);
  // Waits for the title screen's key line.
  bool wait_title();
  // Waits for the title screen, leaves it with a key and waits for the
  // file-name prompt.
  bool reach_name_prompt();
  // Waits for the program to end; its exit status, or -1 (-2: still running).
  int wait_exit(int timeout_ms = 5000);
  // The same without reading what the program writes, as a terminal that
  // has stopped reading.
  int wait_exit_unread(int timeout_ms);
  // The signal that ended the program, or 0.
  int killed_by() const { return killed_by_; }
  // Sets the pty's window size (the kernel signals the program).
  void resize(int rows, int cols);
  // Everything the program has written so far, and the count of it.
  const std::string& output() const { return output_; }
  void kill_program(int signo);
  void close_master();
  int master() const { return master_; }
  // The terminal settings from before the program started.
  const termios& initial_settings() const { return initial_settings_; }
  pid_t pid() const { return pid_; }

  VtermScreen& screen() { return screen_; }

 private:
  bool pump(int timeout_ms);

  VtermScreen screen_;
  termios initial_settings_{};
  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  int killed_by_ = 0;
  bool exited_ = false;
  std::string output_;
};

}  // namespace vantrel::testing
