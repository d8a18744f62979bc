// The Windows build under wine beside the Linux build, on this machine:
// start-up to the title screen on a pty (wine's console drawing it), and a
// redirected run confirming 100,000 lines. Wine's own start, a console
// program that does nothing (cmd /c exit), is the start-up's reference
// besides the Linux build. What is measured is the .exe under wine: no
// figure here says how fast it is on Windows itself.
// Usage: wine_bench VANTREL VANTREL_EXE WINE_LOADER WINE_PREFIX [RUNS]
#include <fcntl.h>
#include <poll.h>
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
#include "bench/report.h"
#include "bench/timed_run.h"
#include "tests/support/process.h"
#include "tests/support/vterm_screen.h"

namespace vantrel::bench {
namespace {

constexpr int kManyLines = 100000;
constexpr int kRedirectedRuns = 3;

std::string g_prefix;

// The environment of every run: the Linux build ignores wine's variables.
std::vector<std::string> environment() {
  return {"PATH=/usr/bin:/bin",     "LANG=C.UTF-8",   "TERM=xterm-256color",
          "WINEPREFIX=" + g_prefix, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="};
}

double mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}

// Runs args with standard output and error on a fresh 80x25 pty and an
// empty standard input, until the exit; the milliseconds, or -1. What it
// drew goes to screen.
double time_on_pty(const std::vector<std::string>& args, const std::string& empty,
                   testing::VtermScreen* screen) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return -1;
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, empty.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, slave, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
  std::vector<std::string> a = args, e = environment();
  std::vector<char*> argv, envp;
  for (std::string& s : a) argv.push_back(s.data());
  for (std::string& s : e) envp.push_back(s.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  const long long start = now_ns();
  pid_t pid = -1;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
  // Only the program (and wine's console for it) keep the pty's other side
  // open: its end wakes the poll below at once.
  close(slave);
  int status = 0;
  bool exited = !spawned;
  std::string drawn;
  char buffer[65536];
  // Read while it runs: a console draws as it goes and would wait for room.
  while (!exited) {
    pollfd pfd{master, POLLIN, 0};
    poll(&pfd, 1, 100);
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
      drawn.append(buffer, static_cast<std::size_t>(n));
    exited = waitpid(pid, &status, WNOHANG) == pid;
  }
  const double ms = static_cast<double>(now_ns() - start) / 1e6;
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
    drawn.append(buffer, static_cast<std::size_t>(n));
  posix_spawn_file_actions_destroy(&actions);
  close(master);
  if (screen) screen->feed(drawn);
  return spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

std::string make_input(int lines) {
  std::string in = " \rbench\r15\r1\r";
  for (int i = 0; i < lines; ++i) in += i % 2 == 0 ? "a\r20\r1\ry\r" : "@\ry\r";
  return in + "DONE\rq\r";
}

int run(const std::string& vantrel, const std::string& exe, const std::string& wine, int runs) {
  testing::ScratchDir dir;
  const std::string empty = dir.file("empty-input");
  testing::write_file(empty, "");
  const std::vector<std::string> on_wine = {"/usr/bin/env", "-i"};
  auto under_wine = [&](std::vector<std::string> args) {
    std::vector<std::string> all = on_wine;
    for (const std::string& e : environment()) all.push_back(e);
    all.push_back(wine);
    all.insert(all.end(), args.begin(), args.end());
    return all;
  };

  // Start-up, the three in turn so that the machine's load falls on all.
  std::vector<double> exe_ms, linux_ms, wine_ms;
  testing::VtermScreen exe_screen(25, 80), linux_screen(25, 80);
  for (int i = 0; i < runs; ++i) {
    const double e = time_on_pty(under_wine({exe}), empty, i == 0 ? &exe_screen : nullptr);
    const double l = time_on_pty({vantrel}, empty, i == 0 ? &linux_screen : nullptr);
    const double w = time_on_pty(under_wine({"cmd", "/c", "exit"}), empty, nullptr);
    if (e < 0 || l < 0 || w < 0) {
      std::fprintf(stderr, "wine_bench: a start-up run did not end normally\n");
      return 1;
    }
    exe_ms.push_back(e);
    linux_ms.push_back(l);
    wine_ms.push_back(w);
  }
  const bool exe_drawn = exe_screen.row_text(20).find("Press Any Key") != std::string::npos;
  const bool linux_drawn = linux_screen.row_text(20).find("Press Any Key") != std::string::npos;
  std::printf("Start-up under wine, %d runs each on an 80x25 pty with an empty input\n", runs);
  std::printf("  vantrel.exe under wine  mean %.1f ms (title screen drawn: %s)\n", mean(exe_ms),
              exe_drawn ? "yes" : "no");
  std::printf("  wine cmd /c exit        mean %.1f ms\n", mean(wine_ms));
  std::printf("  Linux build             mean %.1f ms (title screen drawn: %s)\n", mean(linux_ms),
              linux_drawn ? "yes" : "no");
  print_row("Start-up of the .exe under wine (mean)", figure(mean(exe_ms), 1, "ms"),
            "Linux build " + figure(mean(linux_ms), 1, "ms"), mean(exe_ms), mean(linux_ms), "-",
            exe_drawn ? Met::kNoGoal : Met::kNotMeasured);
  print_row("Start-up of the .exe under wine vs wine's own (mean)", figure(mean(exe_ms), 1, "ms"),
            "wine cmd /c exit " + figure(mean(wine_ms), 1, "ms"), mean(exe_ms), mean(wine_ms), "-",
            exe_drawn ? Met::kNoGoal : Met::kNotMeasured);

  // The redirected run: the same input, the best of a few.
  const std::string many = dir.file("in-many");
  testing::write_file(many, make_input(kManyLines));
  Run exe_best, linux_best;
  exe_best.ok = linux_best.ok = true;
  exe_best.wall_ms = exe_best.cpu_ms = linux_best.wall_ms = linux_best.cpu_ms = 1e18;
  for (int i = 0; i < kRedirectedRuns; ++i) {
    for (bool windows : {true, false}) {
      std::filesystem::remove(dir.file("BENCH.Q-A"));
      const Run r = windows ? timed_run(under_wine({exe}), dir.path(), many, dir.file("exe-out"))
                            : timed_run({vantrel}, dir.path(), many, dir.file("linux-out"));
      Run& best = windows ? exe_best : linux_best;
      best.ok = best.ok && r.ok;
      best.wall_ms = std::min(best.wall_ms, r.wall_ms);
      best.cpu_ms = std::min(best.cpu_ms, r.cpu_ms);
    }
  }
  const bool same =
      testing::read_file(dir.file("exe-out")) == testing::read_file(dir.file("linux-out"));
  if (!exe_best.ok || !linux_best.ok || !same) {
    std::fprintf(stderr, "wine_bench: the redirected runs failed or differ (same output: %s)\n",
                 same ? "yes" : "no");
    return 1;
  }
  std::printf("Redirected under wine: %d lines confirmed, best of %d, the same output bytes\n",
              kManyLines, kRedirectedRuns);
  std::printf("  vantrel.exe under wine  wall %.1f ms, CPU %.1f ms (the wine process alone)\n",
              exe_best.wall_ms, exe_best.cpu_ms);
  std::printf("  Linux build             wall %.1f ms, CPU %.1f ms\n", linux_best.wall_ms,
              linux_best.cpu_ms);
  print_row("Redirected 100,000 lines, the .exe under wine (wall)",
            figure(exe_best.wall_ms, 1, "ms"), "Linux build " + figure(linux_best.wall_ms, 1, "ms"),
            exe_best.wall_ms, linux_best.wall_ms, "-", Met::kNoGoal);
  print_row("Redirected 100,000 lines, the .exe under wine (CPU)", figure(exe_best.cpu_ms, 1, "ms"),
            "Linux build " + figure(linux_best.cpu_ms, 1, "ms"), exe_best.cpu_ms, linux_best.cpu_ms,
            "-", Met::kNoGoal);
  return exe_drawn ? 0 : 1;
}

}  // namespace
}  // namespace vantrel::bench

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) {
    std::fprintf(stderr, "usage: wine_bench VANTREL VANTREL_EXE WINE_LOADER WINE_PREFIX [RUNS]\n");
    return 2;
  }
  vantrel::bench::g_prefix = argv[4];
  const int runs = argc == 6 ? std::atoi(argv[5]) : 10;
  return vantrel::bench::run(std::filesystem::absolute(argv[1]), std::filesystem::absolute(argv[2]),
                             argv[3], runs > 0 ? runs : 10);
}
