// A program run with its standard streams redirected to files, timed: the
// wall time from the spawn to the reaped exit, and the CPU time the kernel
// counted for it.
#pragma once

#include <string>
#include <vector>

namespace vantrel::bench {

struct Run {
  bool ok = false;  // it exited with status 0
  double wall_ms = 0;
  double cpu_ms = 0;
};

// Runs args (args[0] an absolute path) in dir with standard input from in,
// standard output to out and standard error to /dev/null.
Run timed_run(const std::vector<std::string>& args, const std::string& dir, const std::string& in,
              const std::string& out);

}  // namespace vantrel::bench
