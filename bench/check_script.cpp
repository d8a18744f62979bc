// `vantrel check` on a generated 100,000-line script: its time against
// `wc -l` reading the same file, and its peak memory against wc's and against
// its own on a 100-line script (the growth should stay within the file's
// size: the checker keeps the file's bytes and little else per line).
// Usage: check_script VANTREL
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/generated_script.h"
#include "bench/peak_memory.h"
#include "bench/report.h"
#include "bench/timed_run.h"
#include "tests/support/process.h"

namespace vantrel::bench {
namespace {

// Each timed command runs this often, and the least time counts.
constexpr int kRuns = 3;
constexpr double kTimeGoalMs = 100;

// The least wall time and the least CPU time are taken separately, so they may come from different
// runs. A failed run is returned at once, and its ok tells the caller.
Run best_of(const std::vector<std::string>& args, const std::string& dir, const std::string& out) {
  Run best;
  for (int i = 0; i < kRuns; ++i) {
    const Run r = timed_run(args, dir, "/dev/null", out);
    if (!r.ok) return r;
    if (i == 0) best = r;
    best.wall_ms = std::min(best.wall_ms, r.wall_ms);
    best.cpu_ms = std::min(best.cpu_ms, r.cpu_ms);
  }
  return best;
}

// Times the check and wc first, then measures peak memory in runs of their own, and prints only
// when all of them succeeded.
int measure(const std::string& vantrel) {
  testing::ScratchDir dir;
  const std::string many = dir.file("MANY.Q-A"), few = dir.file("FEW.Q-A");
  testing::write_file(many, make_script(kManyBlocks));
  testing::write_file(few, make_script(kFewBlocks));
  // Computed rather than counted from the file, so it must be kept in step with make_script.
  const std::size_t lines = 4 + kManyBlocks * kBlockLines;
  const auto bytes = std::filesystem::file_size(many);
  const std::string out = dir.file("out");

  const Run ours = best_of({vantrel, "check", many}, dir.path(), out);
  // A clean check prints nothing. The output is looked at here because the memory runs below use
  // the same file again.
  if (!ours.ok || std::filesystem::file_size(out) != 0) {
    std::fprintf(stderr, "check_script: the check of the generated script was not clean\n");
    return 1;
  }
  const Run wc = best_of({"/usr/bin/wc", "-l", many}, dir.path(), dir.file("wc-out"));
  const long peak_many = peak_rss_kb({vantrel, "check", many}, dir.path(), "/dev/null", out);
  const long peak_few = peak_rss_kb({vantrel, "check", few}, dir.path(), "/dev/null", out);
  const long peak_wc = peak_rss_kb({"/usr/bin/wc", "-l", many}, dir.path(), "/dev/null", out);
  // A negative peak marks a run that failed.
  if (!wc.ok || peak_many < 0 || peak_few < 0 || peak_wc < 0) {
    std::fprintf(stderr, "check_script: a run failed\n");
    return 1;
  }

  const double file_kb = static_cast<double>(bytes) / 1024;
  // Subtracting the short script's peak takes out what the process needs whatever the script.
  // Peaks of 9,000 and 3,000 KB give a growth of 6,000 KB; a file of 5,000 KB would allow 7,500.
  const double growth = static_cast<double>(peak_many - peak_few);
  std::printf("Check: %zu lines, %zu bytes, best of %d\n", lines, static_cast<std::size_t>(bytes),
              kRuns);
  // Milliseconds times 1000 over the lines: 50 ms for 100,000 lines is 0.5 us each.
  std::printf("  vantrel check  wall %.1f ms, CPU %.1f ms, %.3f us per line\n", ours.wall_ms,
              ours.cpu_ms, ours.wall_ms * 1000 / static_cast<double>(lines));
  std::printf("  wc -l          wall %.1f ms, CPU %.1f ms\n", wc.wall_ms, wc.cpu_ms);
  std::printf("  peak memory (VmHWM at exit): %ld KB for %zu lines, %ld KB for 100; wc -l %ld KB\n",
              peak_many, lines, peak_few, peak_wc);

  print_row("Check, 100,000-line script (wall)", figure(ours.wall_ms, 1, "ms"),
            "wc -l " + figure(wc.wall_ms, 1, "ms"), ours.wall_ms, wc.wall_ms, "< 100 ms",
            ours.wall_ms < kTimeGoalMs ? Met::kYes : Met::kNo);
  print_row("Check, 100,000-line script (CPU)", figure(ours.cpu_ms, 1, "ms"),
            "wc -l " + figure(wc.cpu_ms, 1, "ms"), ours.cpu_ms, wc.cpu_ms, "< 100 ms",
            ours.cpu_ms < kTimeGoalMs ? Met::kYes : Met::kNo);
  // For comparison only; the goal for memory is set on the growth below.
  print_row("Peak memory, check of 100,000 lines vs wc -l", figure(peak_many, 0, "KB"),
            "wc -l " + figure(peak_wc, 0, "KB"), static_cast<double>(peak_many),
            static_cast<double>(peak_wc), "-", Met::kNoGoal);
  print_row("Peak memory growth, check of 100,000 lines over 100 vs the file's size",
            figure(growth, 0, "KB"), "file " + figure(file_kb, 0, "KB"), growth, file_kb, "<= 1.5x",
            growth <= 1.5 * file_kb ? Met::kYes : Met::kNo);
  // A missed goal shows in its row but not in the exit status.
  return 0;
}

}  // namespace
}  // namespace vantrel::bench

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: check_script VANTREL\n");
    return 2;
  }
  // Made absolute because the runs are given the scratch directory, where a relative path could
  // lead elsewhere.
  return vantrel::bench::measure(std::filesystem::absolute(argv[1]));
}
