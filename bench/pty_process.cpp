/*
 * Runs a program on a pseudo-terminal and gathers what it writes in output_. Reading goes through
 * pump(), which send(), settle() and wait_exit() call, so output that comes while keys are sent or
 * the end is awaited is kept until it is taken. Once pump() has seen the terminal hang up it reads
 * no more.
 */
#include "bench/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "bench/clock.h"
#include "bench/frame.h"

namespace vantrel::bench {

PtyProcess::PtyProcess(const std::vector<std::string>& argv, const std::string& dir,
                       const std::string& stdin_path) {
  winsize ws{};
  ws.ws_row = kFrameRows;
  ws.ws_col = kFrameCols;
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);  // argv[0] must be an absolute path
    if (!stdin_path.empty()) {
      const int fd = open(stdin_path.c_str(), O_RDONLY);
      if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) _exit(127);
      close(fd);
    }
    std::vector<std::string> args = argv;
    std::vector<char*> arg_ptrs;
    // The pointers lead into args, which must stay unchanged until the exec.
    for (std::string& a : args) arg_ptrs.push_back(a.data());
    arg_ptrs.push_back(nullptr);
    std::string env[] = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
    char* envp[] = {env[0].data(), env[1].data(), env[2].data(), nullptr};
    execve(arg_ptrs[0], arg_ptrs.data(), envp);
    _exit(127);
  }
  // pump() reads until EAGAIN, and send() relies on it to notice a full input; a blocking
  // descriptor would hang both.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProcess::~PtyProcess() {
  // After wait_exit() has reaped the child its pid may belong to another process, so it is not
  // signalled.
  if (!exited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyProcess::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // The program may itself be stuck writing output; reading some lets it get back to its
        // input.
        pump(1);
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool PtyProcess::pump(int timeout_ms) {
  if (hung_up_) return false;
  pollfd pfd{master_, POLLIN, 0};
  if (poll(&pfd, 1, timeout_ms) <= 0) return false;
  bool got = false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      got = true;
      output_.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // EIO: the program and everything it started have closed the terminal.
    if (n == 0 || errno != EAGAIN) hung_up_ = true;
    return got;
  }
}

std::string PtyProcess::settle(int quiet_ms, int first_ms) {
  const long long deadline = now_ns() + static_cast<long long>(first_ms) * 1000000;
  while (output_.empty() && !hung_up_ && now_ns() < deadline) pump(1);
  // Each piece of output starts the quiet wait anew: with quiet_ms 20, output at 0, 15 and 30 ms
  // ends the wait at about 50. first_ms limits only the wait for the first piece.
  while (pump(quiet_ms)) {
  }
  return take_output();
}

bool PtyProcess::wait_exit(int timeout_ms) {
  const long long deadline = now_ns() + static_cast<long long>(timeout_ms) * 1000000;
  while (!exited_) {
    // After a hang-up pump() returns without waiting, so this sleep keeps the loop from spinning
    // until the program ends.
    if (!pump(1) && hung_up_) usleep(50);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      // What it wrote last may still be on its way.
      while (pump(5)) {
      }
      return true;
    }
    if (now_ns() > deadline) return false;
  }
  return true;
}

std::string PtyProcess::take_output() {
  std::string out;
  out.swap(output_);
  return out;
}

}  // namespace vantrel::bench
