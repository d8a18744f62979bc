// Key latency: a key written to the pty until the program's echo of it has
// arrived, for Vantrel at its file-name prompt and for a raw-mode echo,
// interleaved key by key in one run; and the read and write calls the
// program makes per key, and all its system calls per key as strace(1)
// counts them.
// Usage: key_latency VANTREL RAW_ECHO
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/clock.h"
#include "bench/proc_stats.h"
#include "bench/pty_process.h"
#include "bench/report.h"
#include "tests/support/process.h"

namespace vantrel::bench {
namespace {

constexpr int kKeys = 1000;
constexpr int kQuietMs = 50;

// Microseconds from the key's write to the first of its echo.
double latency_us(PtyProcess& p, const std::string& key) {
  const long long start = now_ns();
  p.send(key);
  const std::string echo = p.settle(0, 1000);
  const long long end = now_ns();
  return echo.empty() ? -1 : static_cast<double>(end - start) / 1e3;
}

// The system calls of the program traced by strace while it takes keys at
// its prompt, per key; -1 when there is no strace or the trace fails.
double system_calls_per_key(const std::string& vantrel, const std::string& dir) {
  const std::string strace = "/usr/bin/strace";
  if (!std::filesystem::exists(strace)) return -1;
  const std::string trace = dir + "/keys.strace";
  PtyProcess program({strace, "-f", "-qq", "-o", trace, vantrel}, dir);
  program.settle(kQuietMs, 3000);
  program.send(" ");
  if (program.settle(kQuietMs, 3000).empty()) return -1;
  constexpr int kTracedKeys = 200;
  for (int k = 0; k < kTracedKeys; ++k) {
    program.send(k % 2 == 0 ? "a" : "\x7f");
    if (program.settle(0, 1000).empty()) return -1;
  }
  program.settle(kQuietMs, 0);
  // From the read of the first key to the read of the last: the calls for
  // all keys but the last, whatever came before and after.
  std::ifstream in(trace);
  long long line_no = 0, first = -1, last = -1;
  int key_reads = 0;
  for (std::string line; std::getline(in, line); ++line_no) {
    if (line.find("read(0, \"a\"") == std::string::npos &&
        line.find("read(0, \"\\177\"") == std::string::npos)
      continue;
    if (first < 0) first = line_no;
    last = line_no;
    ++key_reads;
  }
  if (key_reads != kTracedKeys) return -1;
  return static_cast<double>(last - first) / (kTracedKeys - 1);
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()));
  return v[i];
}

int measure(const std::string& vantrel, const std::string& raw_echo) {
  testing::ScratchDir dir;
  PtyProcess program({vantrel}, dir.path());
  PtyProcess echo({raw_echo}, dir.path());
  program.settle(kQuietMs, 3000);
  program.send(" ");  // past the title, to the file-name prompt
  if (program.settle(kQuietMs, 3000).empty()) {
    std::fprintf(stderr, "key_latency: the program did not reach its prompt\n");
    return 1;
  }
  echo.settle(kQuietMs, 200);
  const ProcStats before = proc_stats(program.pid()), echo_before = proc_stats(echo.pid());
  std::vector<double> ours, raw;
  for (int k = 0; k < kKeys; ++k) {
    // A letter and a Backspace in turn: the line never fills.
    const std::string key = k % 2 == 0 ? "a" : "\x7f";
    const double a = latency_us(program, key), b = latency_us(echo, key);
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "key_latency: no echo for key %d\n", k);
      return 1;
    }
    ours.push_back(a);
    raw.push_back(b);
  }
  const ProcStats after = proc_stats(program.pid()), echo_after = proc_stats(echo.pid());
  const double p50 = percentile(ours, 0.5), p99 = percentile(ours, 0.99);
  const double raw50 = percentile(raw, 0.5), raw99 = percentile(raw, 0.99);
  std::printf("Key latency over %d keys, interleaved with a raw-mode echo (us):\n", kKeys);
  std::printf("  Vantrel   p50 %.1f  p99 %.1f  max %.1f\n", p50, p99, percentile(ours, 1));
  std::printf("  raw echo  p50 %.1f  p99 %.1f  max %.1f\n", raw50, raw99, percentile(raw, 1));
  print_row("Key latency p50 (key to echo, 1,000 keys)", figure(p50, 1, "us"),
            "raw echo " + figure(raw50, 1, "us"), p50, raw50, "<= 1.1x",
            p50 <= 1.1 * raw50 ? Met::kYes : Met::kNo);
  print_row("Key latency p99 (key to echo, 1,000 keys)", figure(p99, 1, "us"),
            "raw echo " + figure(raw99, 1, "us"), p99, raw99, "<= 1.5x",
            p99 <= 1.5 * raw99 ? Met::kYes : Met::kNo);
  if (before.cpu_ns >= 0 && after.cpu_ns >= 0)
    std::printf("  CPU time per key: Vantrel %.1f us, raw echo %.1f us\n",
                static_cast<double>(after.cpu_ns - before.cpu_ns) / 1e3 / kKeys,
                static_cast<double>(echo_after.cpu_ns - echo_before.cpu_ns) / 1e3 / kKeys);
  if (before.reads >= 0 && after.reads >= 0) {
    const double calls =
        static_cast<double>(after.reads - before.reads + after.writes - before.writes) / kKeys;
    print_row("Read and write calls per key", figure(calls, 2), "raw echo 2", calls, 2, "-",
              Met::kNoGoal);
  }
  // One wait, one read and one write: the raw echo makes no wait at all.
  const double calls = system_calls_per_key(vantrel, dir.path());
  if (calls >= 0) {
    print_row("System calls per key at a prompt (strace)", figure(calls, 2), "goal 3", calls, 3,
              "<= 3", calls <= 3.0 ? Met::kYes : Met::kNo);
  } else {
    print_row("System calls per key at a prompt (strace)", "-", "goal 3", 0, 0, "<= 3",
              Met::kNotMeasured);
  }
  return 0;
}

}  // namespace
}  // namespace vantrel::bench

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: key_latency VANTREL RAW_ECHO\n");
    return 2;
  }
  return vantrel::bench::measure(std::filesystem::absolute(argv[1]),
                                 std::filesystem::absolute(argv[2]));
}
