// The benchmarks' clock.
#pragma once

#include <ctime>

namespace vantrel::bench {

// A monotonic clock in nanoseconds.
inline long long now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace vantrel::bench
