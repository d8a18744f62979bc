// A program run on a new 80x25 pseudo-terminal, as a user's terminal runs it:
// keys are written to it, and everything it draws is read back.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::bench {

class PtyProcess {
 public:
  // Starts argv (argv[0] an absolute path) in dir, with TERM=xterm-256color
  // and LANG=C.UTF-8. With stdin_path set, standard input is that file and
  // only the output is the terminal.
  PtyProcess(const std::vector<std::string>& argv, const std::string& dir,
             const std::string& stdin_path = "");
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  // Writes keys; while the program's input is full, its output is read on.
  void send(std::string_view bytes);
  // Reads output until none has come for quiet_ms, after waiting up to
  // first_ms for the first of it. Returns the output not yet taken.
  std::string settle(int quiet_ms, int first_ms);
  // Reads output until the program has ended (false after timeout_ms).
  bool wait_exit(int timeout_ms);
  // Output read but not yet taken by settle().
  std::string take_output();

  pid_t pid() const { return pid_; }
  int exit_status() const { return status_; }

 private:
  // Reads what is there, waiting up to timeout_ms for it; false when nothing came.
  bool pump(int timeout_ms);

  int master_ = -1;
  pid_t pid_ = -1;
  bool hung_up_ = false;  // the terminal's other side is closed
  bool exited_ = false;
  int status_ = -1;
  std::string output_;
};

}  // namespace vantrel::bench
