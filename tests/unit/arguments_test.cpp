#include "app/arguments.h"

#include <gtest/gtest.h>

namespace vantrel::app {
namespace {

TEST(Arguments, OnlyNoneHelpAndVersionAreTaken) {
  struct Case {
    std::vector<std::string> args;
    Invocation expected;
  };
  const Case cases[] = {
      {{}, Invocation::kRun},
      {{"--help"}, Invocation::kHelp},
      {{"--version"}, Invocation::kVersion},
      {{"-h"}, Invocation::kUsageError},
      {{"quiz"}, Invocation::kUsageError},
      {{"--help", "--version"}, Invocation::kUsageError},
      {{""}, Invocation::kUsageError},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_arguments(c.args), c.expected) << (c.args.empty() ? "(none)" : c.args[0]);
}

TEST(Arguments, DumbOrMissingTerminalCannotDrawTheScreen) {
  EXPECT_TRUE(terminal_lacks_screen(nullptr));
  EXPECT_TRUE(terminal_lacks_screen(""));
  EXPECT_TRUE(terminal_lacks_screen("dumb"));
  EXPECT_TRUE(terminal_lacks_screen("unknown"));
  EXPECT_FALSE(terminal_lacks_screen("xterm-256color"));
  EXPECT_FALSE(terminal_lacks_screen("linux"));
  EXPECT_EQ(usage_error_text("-x").find('\n'), usage_error_text("-x").size() - 1) << "one line";
}

}  // namespace
}  // namespace vantrel::app
