// However many lines a session builds, the program's memory stays the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/support/process.h"

namespace vantrel::testing {
namespace {

// The run's output and status, and its peak resident memory as a small
// process of its own measured it.
Redirected confirm_lines(const ScratchDir& dir, int lines) {
  std::string input = " \rlong\r15\r1\r";
  for (int i = 0; i < lines; ++i) input += (i % 2 == 0) ? "a\r20\r1\ry\r" : "@\ry\r";
  input += "DONE\rq\r";
  const std::string rss_file = dir.path() + ".rss";
  Redirected run = run_redirected(VANTREL_BINARY, dir.path(), input, {RSS_PROBE, rss_file});
  run.max_rss_kb = std::stol(read_file(rss_file));
  std::remove(rss_file.c_str());
  return run;
}

std::string expected_lines(int lines) {
  std::string file =
      "ClearScreen\r\nChangeColor 10 0\r\n"
      "Display \"Vantrel Questionnaire Generator by the Vantrel authors, 2026|\"\r\n"
      "ChangeColor 15 1\r\n";
  for (int i = 0; i < lines; ++i) file += (i % 2 == 0) ? "Ask 20 1\r\n" : "ClearScreen\r\n";
  return file;
}

TEST(LongRun, HundredThousandLinesTakeNoMoreMemoryThanAHundred) {
  // The probe turns address-space randomisation off; where it cannot, the
  // least of three runs is the steady figure.
  long small_kb = 0, large_kb = 0;
  for (int i = 0; i < 3; ++i) {
    ScratchDir small_dir, large_dir;
    const Redirected small = confirm_lines(small_dir, 100);
    const Redirected large = confirm_lines(large_dir, 100000);
    ASSERT_EQ(small.exit_status, 0);
    ASSERT_EQ(large.exit_status, 0);
    if (i == 0) {
      EXPECT_EQ(read_file(small_dir.file("LONG.Q-A")), expected_lines(100));
      EXPECT_EQ(read_file(large_dir.file("LONG.Q-A")), expected_lines(100000));
    }
    small_kb = i == 0 ? small.max_rss_kb : std::min(small_kb, small.max_rss_kb);
    large_kb = i == 0 ? large.max_rss_kb : std::min(large_kb, large.max_rss_kb);
  }
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer holds freed memory back on purpose; the sizes say
  // nothing about the program then.
  GTEST_SKIP() << "peak memory is not compared under the address sanitizer";
#endif
  EXPECT_LE(large_kb, small_kb * 105 / 100)
      << "100 lines: " << small_kb << " kB, 100,000 lines: " << large_kb << " kB";
}

}  // namespace
}  // namespace vantrel::testing
