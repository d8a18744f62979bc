// Both streams redirected: the throughput of confirming 100,000 lines through
// the menu against a plain read/write copy of the same bytes (and against
// cat), instructions per confirmed line under callgrind, and the peak memory
// for 100 and for 100,000 lines.
// Usage: redirected VANTREL PLAIN_COPY

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/peak_memory.h"
#include "bench/report.h"
#include "bench/timed_run.h"
#include "tests/support/process.h"

namespace vantrel::bench {
namespace {

constexpr int kRuns = 5;
constexpr int kManyLines = 100000;
constexpr int kFewLines = 100;
constexpr int kProfiledLines = 1000;
constexpr int kMostLines = 1000000;  // for the peak memory only

// Title key, name, colours; then lines confirmed through the menu, Ask
// and ClearScreen in turn; then DONE and quit.
std::string make_input(int lines) {
  std::string in = " \rbench\r15\r1\r";
  for (int i = 0; i < lines; ++i) in += i % 2 == 0 ? "a\r20\r1\ry\r" : "@\ry\r";
  in += "DONE\rq\r";
  return in;
}

// The best of a few runs: the shortest times.
void keep_best(Run& best, const Run& r) {
  best.ok = best.ok && r.ok;
  best.wall_ms = std::min(best.wall_ms, r.wall_ms);
  best.cpu_ms = std::min(best.cpu_ms, r.cpu_ms);
}

std::size_t count_lines(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) n += text[i] == '\r' && text[i + 1] == '\n';
  return n;
}

// Instructions the program ran under callgrind, or -1.
long long instructions(const std::string& vantrel, const testing::ScratchDir& dir,
                       const std::string& in) {
  const std::string profile = dir.file("callgrind.out");
  std::filesystem::remove(dir.file("BENCH.Q-A"));
  const Run r = timed_run(
      {"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=" + profile, vantrel},
      dir.path(), in, dir.file("callgrind-stdout"));
  if (!r.ok) return -1;
  std::ifstream p(profile);
  std::string word;
  long long total = -1;
  // The profile ends with "totals: N" (older versions write "summary: N").
  while (p >> word)
    if (word == "totals:" || word == "summary:") p >> total;
  return total;
}

int measure(const std::string& vantrel, const std::string& plain_copy) {
  testing::ScratchDir dir;
  const std::string many = dir.file("in-many"), few = dir.file("in-few");
  const std::string profiled = dir.file("in-profiled"), none = dir.file("in-none");
  testing::write_file(many, make_input(kManyLines));
  testing::write_file(few, make_input(kFewLines));
  testing::write_file(profiled, make_input(kProfiledLines));
  testing::write_file(none, make_input(0));
  const std::string script = dir.file("BENCH.Q-A");
  const std::string out = dir.file("vantrel-out");

  Run ours = timed_run({vantrel}, dir.path(), many, out);
  const std::size_t lines = count_lines(testing::read_file(script));
  const auto in_bytes = std::filesystem::file_size(many);
  const auto out_bytes = std::filesystem::file_size(out);
  // Four lines of header and colours before the confirmed ones.
  if (!ours.ok || lines != kManyLines + 4) {
    std::fprintf(stderr, "redirected: the 100,000-line run failed (%zu lines)\n", lines);
    return 1;
  }
  // The copy reads the same input and the same output bytes and writes them
  // out with read(2) and write(2); cat does the same, but may have the
  // kernel copy them from file to file (copy_file_range). The runs take
  // turns, so that all see the same load.
  const std::vector<std::string> copy_args = {plain_copy, many, out};
  const std::vector<std::string> cat_args = {"/bin/cat", many, out};
  Run copy = timed_run(copy_args, dir.path(), "/dev/null", dir.file("copy-out"));
  Run cat = timed_run(cat_args, dir.path(), "/dev/null", dir.file("cat-out"));
  for (int i = 1; i < kRuns; ++i) {
    std::filesystem::remove(script);
    keep_best(ours, timed_run({vantrel}, dir.path(), many, dir.file("vantrel-again")));
    keep_best(copy, timed_run(copy_args, dir.path(), "/dev/null", dir.file("copy-out")));
    keep_best(cat, timed_run(cat_args, dir.path(), "/dev/null", dir.file("cat-out")));
  }
  if (std::filesystem::file_size(dir.file("copy-out")) != in_bytes + out_bytes) {
    std::fprintf(stderr, "redirected: the plain copy did not copy the bytes\n");
    return 1;
  }
  if (!ours.ok || !cat.ok || !copy.ok) {
    std::fprintf(stderr, "redirected: a timed run failed\n");
    return 1;
  }
  // The peaks of separate runs of one program on one input differ by a few
  // hundred KB (where the kernel puts things); the least of five is what
  // the run needs.
  auto least_peak = [&](const std::vector<std::string>& args, const std::string& in,
                        const std::string& to) {
    long least = -1;
    for (int i = 0; i < 5; ++i) {
      std::filesystem::remove(script);
      const long peak = peak_rss_kb(args, dir.path(), in, to);
      if (peak < 0) return -1L;
      least = least < 0 ? peak : std::min(least, peak);
    }
    return least;
  };
  const long peak_many = least_peak({vantrel}, many, out);
  const long peak_few = least_peak({vantrel}, few, dir.file("few-out"));
  const long peak_cat = least_peak({"/bin/cat"}, many, dir.file("cat-in-out"));
  const std::string most = dir.file("in-most");
  testing::write_file(most, make_input(kMostLines));
  // Its 886 MB of output go nowhere.
  const long peak_most = least_peak({vantrel}, most, "/dev/null");

  std::printf("Redirected: %d lines confirmed, %zu input bytes, %zu output bytes, best of %d\n",
              kManyLines, static_cast<std::size_t>(in_bytes), static_cast<std::size_t>(out_bytes),
              kRuns);
  std::printf("  Vantrel  wall %.1f ms, CPU %.1f ms, %.2f us per line\n", ours.wall_ms, ours.cpu_ms,
              ours.wall_ms * 1000 / kManyLines);
  std::printf("  copy     wall %.1f ms, CPU %.1f ms (input and output bytes, %zu in all)\n",
              copy.wall_ms, copy.cpu_ms, static_cast<std::size_t>(in_bytes + out_bytes));
  std::printf("  cat      wall %.1f ms, CPU %.1f ms (the same bytes)\n", cat.wall_ms, cat.cpu_ms);
  std::printf(
      "  peak memory (VmHWM at exit): Vantrel %ld KB for %d lines, %ld KB for %d, %ld KB for %d; "
      "cat %ld KB\n",
      peak_few, kFewLines, peak_many, kManyLines, peak_most, kMostLines, peak_cat);

  print_row("Redirected throughput, 100,000 lines (wall)", figure(ours.wall_ms, 1, "ms"),
            "read/write copy " + figure(copy.wall_ms, 1, "ms"), ours.wall_ms, copy.wall_ms,
            "<= 2.0x", ours.wall_ms <= 2 * copy.wall_ms ? Met::kYes : Met::kNo);
  print_row("Redirected throughput, 100,000 lines (CPU)", figure(ours.cpu_ms, 1, "ms"),
            "read/write copy " + figure(copy.cpu_ms, 1, "ms"), ours.cpu_ms, copy.cpu_ms, "<= 2.0x",
            ours.cpu_ms <= 2 * copy.cpu_ms ? Met::kYes : Met::kNo);
  print_row("Redirected throughput, 100,000 lines (wall) vs cat", figure(ours.wall_ms, 1, "ms"),
            "cat " + figure(cat.wall_ms, 1, "ms"), ours.wall_ms, cat.wall_ms, "-", Met::kNoGoal);

  const long long with_lines = instructions(vantrel, dir, profiled);
  const long long without = instructions(vantrel, dir, none);
  if (with_lines < 0 || without < 0) {
    print_row("Instructions per confirmed line (callgrind)", "-", "-", 0, 0, "-",
              Met::kNotMeasured);
  } else {
    const double per_line = static_cast<double>(with_lines - without) / kProfiledLines;
    std::printf("  callgrind: %lld instructions for %d lines, %lld for none\n", with_lines,
                kProfiledLines, without);
    print_row("Instructions per confirmed line (callgrind)", figure(per_line, 0), "-", per_line, 0,
              "-", Met::kNoGoal);
  }

  if (peak_many < 0 || peak_few < 0 || peak_cat < 0 || peak_most < 0) {
    std::fprintf(stderr, "redirected: no peak memory figure\n");
    return 1;
  }
  const double growth = static_cast<double>(peak_many) / static_cast<double>(peak_few);
  print_row("Peak memory, 100,000 lines vs 100 lines", figure(peak_many, 0, "KB"),
            figure(peak_few, 0, "KB"), static_cast<double>(peak_many),
            static_cast<double>(peak_few), "within 5%",
            growth <= 1.05 && growth >= 0.95 ? Met::kYes : Met::kNo);
  const double most_growth = static_cast<double>(peak_most) / static_cast<double>(peak_few);
  print_row("Peak memory, 1,000,000 lines vs 100 lines", figure(peak_most, 0, "KB"),
            figure(peak_few, 0, "KB"), static_cast<double>(peak_most),
            static_cast<double>(peak_few), "within 5%",
            most_growth <= 1.05 && most_growth >= 0.95 ? Met::kYes : Met::kNo);
  print_row("Peak memory, 100,000 lines vs cat on the same input", figure(peak_many, 0, "KB"),
            "cat " + figure(peak_cat, 0, "KB"), static_cast<double>(peak_many),
            static_cast<double>(peak_cat), "<= 1.5x",
            peak_many <= 1.5 * static_cast<double>(peak_cat) ? Met::kYes : Met::kNo);
  return 0;
}

}  // namespace
}  // namespace vantrel::bench

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: redirected VANTREL PLAIN_COPY\n");
    return 2;
  }
  return vantrel::bench::measure(std::filesystem::absolute(argv[1]),
                                 std::filesystem::absolute(argv[2]));
}
