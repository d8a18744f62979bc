/*
 * Checks the one-line report of a runtime failure: its fixed wording, the message picked by error
 * number and the address at its end. The expected address is cut from a real report by
 * failure_address, so the wording test holds only the rest of the line literally, and the
 * address's shape and uniqueness are tested apart.
 */
#include "console/failure.h"

#include <gtest/gtest.h>

#include <set>

namespace vantrel::console {
namespace {

// The address at the end of a report's line.
std::string failure_address(int line) {
  const FailureText report = failure_line(61, line);
  const std::string_view text = report.view();
  return std::string(text.substr(text.rfind(' ') + 1));
}

TEST(FailureText, HasTheFixedFormWithTwoBlanksAfterTheModuleName) {
  const std::string text(failure_line(61, 304).view());
  EXPECT_EQ(text, "Disk full in line 304 of module VANTREL  at address " + failure_address(304));
  // failure_address builds its report with error 61 while this one has 75, so the comparison also
  // requires the address to depend on the line and not on the error number.
  const std::string longest(failure_line(75, 30000).view());
  EXPECT_EQ(longest, "Path/File access error in line 30000 of module VANTREL  at address " +
                         failure_address(30000));
}

TEST(FailureText, NumbersWithoutAMessageAreUnprintable) {
  EXPECT_EQ(failure_message(1), "Unprintable error");
  EXPECT_EQ(failure_message(255), "Unprintable error");
  EXPECT_EQ(failure_message(62), "Input past end of file");
  EXPECT_EQ(failure_message(75), "Path/File access error");
}

TEST(FailureAddress, IsFourHexDigitsColonFourAndDistinctPerStep) {
  const int lines[] = {45,   65,   66,   67,   68,   69,   70,   71,   95,   105,  115,   215,
                       297,  304,  325,  327,  337,  365,  375,  445,  455,  525,  545,   901,
                       1035, 1036, 1038, 2001, 3001, 4001, 4002, 4006, 7001, 8002, 20010, 30000};
  std::set<std::string> seen;
  for (int line : lines) {
    const std::string address = failure_address(line);
    ASSERT_EQ(address.size(), 9u) << line;
    EXPECT_EQ(address[4], ':') << line;
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
      EXPECT_TRUE(std::isdigit(address[i]) || (address[i] >= 'A' && address[i] <= 'F'))
          << line << " " << address;
    // insert gives false in second when the address is already in the set, which names the later
    // of two lines that collide.
    EXPECT_TRUE(seen.insert(address).second) << "address repeated for line " << line;
  }
}

}  // namespace
}  // namespace vantrel::console
