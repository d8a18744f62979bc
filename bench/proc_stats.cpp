/*
 * Reads a process's counters from its /proc files; a value that cannot be read there keeps the -1
 * it starts with.
 */
#include "bench/proc_stats.h"

#include <unistd.h>

#include <fstream>
#include <string>

namespace vantrel::bench {

ProcStats proc_stats(pid_t pid) {
  ProcStats s;
  const std::string dir = "/proc/" + std::to_string(pid) + "/";
  // schedstat counts nanoseconds; stat's utime and stime only clock ticks.
  std::ifstream sched(dir + "schedstat");
  if (!(sched >> s.cpu_ns)) {
    std::ifstream stat(dir + "stat");
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 1; i <= 13 && stat >> field; ++i) {
    }
    // The loop has used up 13 fields, so utime and stime come next. At 100 ticks a second, one
    // tick is 10,000,000 ns.
    if (stat >> utime >> stime) s.cpu_ns = (utime + stime) * (1000000000LL / sysconf(_SC_CLK_TCK));
  }
  std::ifstream io(dir + "io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "syscr:") s.reads = value;
    if (key == "syscw:") s.writes = value;
  }
  return s;
}

}  // namespace vantrel::bench
