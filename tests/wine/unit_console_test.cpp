// The Windows unit tests that need a console (tests/windows/console_test.cpp),
// run with their streams on a pty, where wine gives them one.
#include <gtest/gtest.h>

#include <string>

#include "tests/wine/wine_run.h"

namespace vantrel::testing {
namespace {

TEST(WineUnitTests, TheConsoleTestsOnAConsole) {
  ScratchDir dir;
  // Wide enough that gtest's lines come out whole.
  PtyRun run(VANTREL_WINE_LOADER, dir.path(), 25, 200, wine_environment(),
             {VANTREL_WINDOWS_UNIT_TESTS, "--gtest_filter=WindowsConsole.*", "--gtest_color=no"});
  const int status = run.wait_exit(60000);
  const std::string& output = run.output();
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 3 tests"), std::string::npos) << output;
  EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

}  // namespace
}  // namespace vantrel::testing
