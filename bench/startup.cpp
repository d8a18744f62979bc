// Start-up: from exec to the title screen drawn and the program ended by the
// end of its input, with standard output a pty and standard input an empty
// file; /bin/true run the same way in the same loop is the reference. The
// times run from the spawn to the reaped exit.
// Usage: startup VANTREL [RUNS]
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/clock.h"
#include "bench/frame.h"
#include "bench/report.h"
#include "tests/support/process.h"
#include "tests/support/vterm_screen.h"

namespace vantrel::bench {
namespace {

struct Times {
  std::vector<double> ms;
  double mean() const {
    double s = 0;
    for (double t : ms) s += t;
    return ms.empty() ? 0 : s / static_cast<double>(ms.size());
  }
  double median() const {
    std::vector<double> v = ms;
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }
};

// One pty for all runs, so that making it is not in the times: each run
// starts the program with its output on the pty, waits for its end and
// drains what it drew.
class Pty {
 public:
  Pty() {
    winsize ws{};
    ws.ws_row = kFrameRows;
    ws.ws_col = kFrameCols;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) master_ = slave_ = -1;
    if (master_ >= 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  bool ok() const { return master_ >= 0; }
  int slave() const { return slave_; }
  std::string drain() {
    std::string out;
    char buffer[65536];
    for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;)
      out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// Runs the program once, with an empty input; false when it failed.
bool time_once(const std::string& binary, Pty& pty, const std::string& empty, Times& times,
               std::string* out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, empty.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pty.slave(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pty.slave(), STDERR_FILENO);
  std::string args[] = {binary};
  char* argv[] = {args[0].data(), nullptr};
  std::string env[] = {"TERM=xterm-256color", "LANG=C.UTF-8"};
  char* envp[] = {env[0].data(), env[1].data(), nullptr};
  const long long start = now_ns();
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp);
  int status = 0;
  if (!failed) waitpid(pid, &status, 0);
  times.ms.push_back(static_cast<double>(now_ns() - start) / 1e6);
  posix_spawn_file_actions_destroy(&actions);
  const std::string drawn = pty.drain();
  if (out) *out = drawn;
  return !failed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int run(const std::string& vantrel, int runs) {
  testing::ScratchDir dir;
  const std::string empty = dir.file("empty-input");
  testing::write_file(empty, "");
  Pty pty;
  if (!pty.ok()) {
    std::fprintf(stderr, "startup: no pty\n");
    return 1;
  }
  Times ours, truth;
  std::string first_output;
  // Alternating, so that whatever else the machine does falls on both.
  for (int i = 0; i < runs; ++i) {
    if (!time_once(vantrel, pty, empty, ours, i == 0 ? &first_output : nullptr) ||
        !time_once("/bin/true", pty, empty, truth, nullptr)) {
      std::fprintf(stderr, "startup: a run did not end normally\n");
      return 1;
    }
  }
  testing::VtermScreen screen(kFrameRows, kFrameCols);
  screen.feed(first_output);
  const bool drawn = screen.row_text(20).find("Press Any Key") != std::string::npos;
  std::printf(
      "Start-up, %d runs each on a pty with an empty input (title screen drawn: %s,\n"
      "%zu bytes):\n",
      runs, drawn ? "yes" : "no", first_output.size());
  std::printf("  Vantrel    mean %.3f ms, median %.3f ms\n", ours.mean(), ours.median());
  std::printf("  /bin/true  mean %.3f ms, median %.3f ms\n", truth.mean(), truth.median());
  print_row("Start-up to the title screen and the end (mean)", figure(ours.mean(), 3, "ms"),
            "/bin/true " + figure(truth.mean(), 3, "ms"), ours.mean(), truth.mean(), "<= 2.0x",
            !drawn                            ? Met::kNotMeasured
            : ours.mean() <= 2 * truth.mean() ? Met::kYes
                                              : Met::kNo);
  return drawn ? 0 : 1;
}

}  // namespace
}  // namespace vantrel::bench

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: startup VANTREL [RUNS]\n");
    return 2;
  }
  const int runs = argc == 3 ? std::atoi(argv[2]) : 50;
  return vantrel::bench::run(std::filesystem::absolute(argv[1]), runs > 0 ? runs : 50);
}
