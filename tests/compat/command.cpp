/*
 * Runs host programs for the tests, either to their end with the output collected or in the
 * background as a process group of their own. Background enters its group in a fixed table while
 * it runs, and the signal handler kills what the table holds. That handler works only after
 * end_kept_on_interrupt has installed it. Processes known only from a pid file are matched against
 * a directory before they are signalled.
 */
#include "tests/compat/command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vantrel::compat {

namespace {

// The pointers lead into argv's own strings, so argv must stay unchanged until execvp; the closing
// null ends the list for it.
std::vector<char*> c_argv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// Read by a signal handler: fixed slots, 0 when free.
std::array<std::atomic<pid_t>, 32> kept_groups{};

extern "C" void end_kept_and_leave(int signo) {
  for (auto& g : kept_groups)
    if (const pid_t p = g.load(); p > 0) kill(-p, SIGKILL);
  // With the default action back, the signal raised again ends the harness, and its parent sees
  // the true cause.
  signal(signo, SIG_DFL);
  raise(signo);
}

// A process that has gone gives an empty command line and an error for the link, hence false.
bool belongs_to(pid_t pid, const std::string& dir) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream in(proc + "/cmdline", std::ios::binary);
  std::ostringstream cmdline;
  cmdline << in.rdbuf();
  if (cmdline.str().find(dir) != std::string::npos) return true;
  std::error_code ec;
  const std::string cwd = std::filesystem::read_symlink(proc + "/cwd", ec).string();
  return !ec && cwd.rfind(dir, 0) == 0;
}

}  // namespace

void keep_for_interrupt(pid_t group) {
  for (auto& g : kept_groups) {
    // Set anew for each slot, because a failed exchange overwrites it with the slot's value.
    pid_t free = 0;
    if (g.compare_exchange_strong(free, group)) break;
  }
}

void forget_for_interrupt(pid_t group) {
  for (auto& g : kept_groups) {
    pid_t same = group;
    g.compare_exchange_strong(same, 0);
  }
}

void end_kept_on_interrupt() {
  signal(SIGINT, end_kept_and_leave);
  signal(SIGTERM, end_kept_and_leave);
}

void end_listed_processes(const std::string& pid_file, const std::string& dir) {
  std::ifstream in(pid_file);
  std::vector<pid_t> mine;
  for (long p; in >> p;)
    if (p > 1 && belongs_to(static_cast<pid_t>(p), dir)) mine.push_back(static_cast<pid_t>(p));
  for (pid_t p : mine) kill(p, SIGHUP);
  poll_until(
      [&] {
        for (pid_t p : mine)
          if (kill(p, 0) == 0 && belongs_to(p, dir)) return false;
        return true;
      },
      1000, 10);
  for (pid_t p : mine)
    if (belongs_to(p, dir)) kill(p, SIGKILL);
}

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

CommandResult run_command(const std::vector<std::string>& argv) {
  CommandResult result;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 2);
    std::vector<char*> args = c_argv(argv);
    execvp(args[0], args.data());
    _exit(127);
  }
  // While the parent held this end open, read would not report the end of the output.
  close(out[1]);
  char buffer[65536];
  ssize_t n;
  // Read to the end before waiting: a child blocked on a full pipe would not exit.
  while ((n = read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) result.out.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

std::string path_of(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string file = dirs.substr(start, end - start) + "/" + name;
    if (access(file.c_str(), X_OK) == 0) return file;
    start = end + 1;
  }
  return "";
}

bool Background::start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       int keep_fd, const std::string& log) {
  stop();
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    setpgid(0, 0);
    const int null = open("/dev/null", O_RDWR);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(null, 0);
    dup2(out >= 0 ? out : null, 1);
    dup2(out >= 0 ? out : null, 2);
    if (keep_fd >= 0) dup2(keep_fd, 3);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args = c_argv(argv);
    execvp(args[0], args.data());
    _exit(127);
  }
  // Done in parent and child alike, as either may run first; the group must exist before stop
  // signals it.
  setpgid(pid_, pid_);
  keep_for_interrupt(pid_);
  return true;
}

void Background::stop() {
  if (pid_ <= 0) return;
  // Forgotten before the child is reaped, after which its id may be given to another process.
  forget_for_interrupt(pid_);
  kill(-pid_, SIGTERM);
  const bool ended = poll_until(
      [this] {
        int status = 0;
        return waitpid(pid_, &status, WNOHANG) == pid_;
      },
      1000, 10);
  if (!ended) {
    kill(-pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

}  // namespace vantrel::compat
