// `vantrel edit` on the generated 100,000-line script, redirected: opening it
// and listing its first screen (read, split into lines and checked, as the
// terminal's first screen needs it), against `vantrel check` of the same
// file; one change on disk (the first of a run, so with the backup, and a
// later one), each the difference to a run with one change fewer, against
// dd writing the file with a flush; and the peak memory of a run with one
// change against the file's size.
// Usage: edit_script VANTREL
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

constexpr int kRuns = 5;
constexpr double kOpenGoalMs = 100;
// A change is the whole script written and flushed twice over at most (the
// backup and the script): within three times one flushed copy.
constexpr double kChangeGoalRatio = 3;
constexpr double kMemoryGoalRatio = 8;

// The least wall time of kRuns runs, each on the script as generated.
Run best_of(const std::vector<std::string>& args, const std::string& dir, const std::string& in,
            const std::string& out, const std::string& script, const std::string& bytes) {
  Run best;
  for (int i = 0; i < kRuns; ++i) {
    testing::write_file(script, bytes);
    std::filesystem::remove(dir + "/MANY.BAK");
    const Run r = timed_run(args, dir, in, out);
    if (!r.ok) return r;
    if (i == 0) best = r;
    best.wall_ms = std::min(best.wall_ms, r.wall_ms);
    best.cpu_ms = std::min(best.cpu_ms, r.cpu_ms);
  }
  return best;
}

int measure(const std::string& vantrel) {
  testing::ScratchDir dir;
  const std::string many = dir.file("MANY.Q-A");
  const std::string bytes = make_script(kManyBlocks);
  const std::size_t lines = 4 + kManyBlocks * kBlockLines;
  const std::string out = dir.file("out");
  const std::string leave = dir.file("leave.in"), list = dir.file("list.in"),
                    one = dir.file("one.in"), two = dir.file("two.in");
  testing::write_file(leave, "Q\r");
  testing::write_file(list, "L\rQ\r");
  testing::write_file(one, "M 1 2\rQ\r");
  testing::write_file(two, "M 1 2\rM 1 2\rQ\r");
  const std::vector<std::string> edit = {vantrel, "edit", many};

  const Run opened = best_of(edit, dir.path(), list, out, many, bytes);
  const Run left = best_of(edit, dir.path(), leave, out, many, bytes);
  const Run checked = best_of({vantrel, "check", many}, dir.path(), "/dev/null", out, many, bytes);
  const Run first = best_of(edit, dir.path(), one, out, many, bytes);
  const Run second = best_of(edit, dir.path(), two, out, many, bytes);
  const Run copied = best_of(
      {"/usr/bin/dd", "if=" + many, "of=" + dir.file("copy"), "bs=1M", "conv=fsync", "status=none"},
      dir.path(), "/dev/null", out, many, bytes);
  testing::write_file(many, bytes);
  const long peak_edit = peak_rss_kb(edit, dir.path(), one, out);
  const bool changed = testing::read_file(many) != bytes;
  testing::write_file(many, bytes);
  const long peak_check = peak_rss_kb({vantrel, "check", many}, dir.path(), "/dev/null", out);
  if (!opened.ok || !left.ok || !checked.ok || !first.ok || !second.ok || !copied.ok ||
      peak_edit < 0 || peak_check < 0) {
    std::fprintf(stderr, "edit_script: a run failed\n");
    return 1;
  }
  if (!changed) {
    std::fprintf(stderr, "edit_script: the change did not reach the script\n");
    return 1;
  }

  const double file_kb = static_cast<double>(bytes.size()) / 1024;
  const double first_change = first.wall_ms - left.wall_ms;
  const double later_change = second.wall_ms - first.wall_ms;
  std::printf("Edit: %zu lines, %zu bytes, best of %d\n", lines, bytes.size(), kRuns);
  std::printf("  open, list, leave wall %.1f ms, CPU %.1f ms (check: wall %.1f ms)\n",
              opened.wall_ms, opened.cpu_ms, checked.wall_ms);
  std::printf("  open and leave   wall %.1f ms, CPU %.1f ms\n", left.wall_ms, left.cpu_ms);
  std::printf("  with one change  wall %.1f ms: the first change %.1f ms (backup included)\n",
              first.wall_ms, first_change);
  std::printf("  with two changes wall %.1f ms: a later change %.1f ms\n", second.wall_ms,
              later_change);
  std::printf("  dd conv=fsync of the file: wall %.1f ms\n", copied.wall_ms);
  std::printf("  peak memory (VmHWM at exit): edit with a change %ld KB, check %ld KB\n", peak_edit,
              peak_check);

  print_row("Edit, open a 100,000-line script, list its first screen (wall)",
            figure(opened.wall_ms, 1, "ms"), "check " + figure(checked.wall_ms, 1, "ms"),
            opened.wall_ms, checked.wall_ms, "< 100 ms",
            opened.wall_ms < kOpenGoalMs ? Met::kYes : Met::kNo);
  print_row("Edit, the first change on disk, backup included (wall)", figure(first_change, 1, "ms"),
            "dd fsync " + figure(copied.wall_ms, 1, "ms"), first_change, copied.wall_ms, "<= 3x",
            first_change <= kChangeGoalRatio * copied.wall_ms ? Met::kYes : Met::kNo);
  print_row("Edit, a later change on disk (wall)", figure(later_change, 1, "ms"),
            "dd fsync " + figure(copied.wall_ms, 1, "ms"), later_change, copied.wall_ms, "<= 3x",
            later_change <= kChangeGoalRatio * copied.wall_ms ? Met::kYes : Met::kNo);
  print_row("Peak memory, edit of 100,000 lines with a change vs the file's size",
            figure(static_cast<double>(peak_edit), 0, "KB"), "file " + figure(file_kb, 0, "KB"),
            static_cast<double>(peak_edit), file_kb, "<= 8x",
            static_cast<double>(peak_edit) <= kMemoryGoalRatio * file_kb ? Met::kYes : Met::kNo);
  return 0;
}

}  // namespace
}  // namespace vantrel::bench

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: edit_script VANTREL\n");
    return 2;
  }
  return vantrel::bench::measure(std::filesystem::absolute(argv[1]));
}
