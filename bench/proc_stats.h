// What the kernel counts for a running process: its CPU time and its read and
// write calls.
#pragma once

#include <sys/types.h>

namespace vantrel::bench {

struct ProcStats {
  long long cpu_ns = -1;  // time on a CPU, -1 when the kernel does not say
  long long reads = -1;   // read() calls and the like
  long long writes = -1;  // write() calls and the like
};

ProcStats proc_stats(pid_t pid);

}  // namespace vantrel::bench
