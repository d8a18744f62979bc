/*
 * Measures a program by running it as a traced child: the child redirects its streams, asks to be
 * traced and execs, and the parent resumes it from stop to stop. At the exit stop the parent reads
 * the high water mark from /proc, and hands it back only if the program then exits with 0.
 */
#include "bench/peak_memory.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "bench/exec_args.h"

namespace vantrel::bench {

namespace {

long high_water_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    long kb = 0;
    if (key == "VmHWM:" && status >> kb) return kb;
  }
  return -1;
}

}  // namespace

long peak_rss_kb(const std::vector<std::string>& args, const std::string& dir,
                 const std::string& in, const std::string& out) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Both files are opened before the chdir, so relative paths count from the caller's directory,
    // not from dir.
    const int in_fd = open(in.c_str(), O_RDONLY);
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (in_fd < 0 || out_fd < 0 || null_fd < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(in_fd, STDIN_FILENO);
    dup2(out_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    ExecArgs exec(args);
    // Stopped at its exit by the tracer, while its memory is still there.
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execve(exec.argv()[0], exec.argv(), exec.envp());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);  // the stop at the exec
  if (!WIFSTOPPED(status)) return -1;
  // Options can be set only while the child is stopped, hence after the wait above; EXITKILL ends
  // the child if the tracer dies.
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
  long kb = -1;
  // Signal passed on at the next resume; 0 passes none.
  int deliver = 0;
  for (;;) {
    ptrace(PTRACE_CONT, pid, nullptr, deliver);
    if (waitpid(pid, &status, 0) != pid || WIFEXITED(status) || WIFSIGNALED(status)) break;
    deliver = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
      kb = high_water_kb(pid);
    else if (WIFSTOPPED(status) && WSTOPSIG(status) != SIGTRAP)
      deliver = WSTOPSIG(status);  // a signal of its own: passed on
  }
  const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return ok ? kb : -1;
}

}  // namespace vantrel::bench
