#include "app/arguments.h"

#include <gtest/gtest.h>

namespace vantrel::app {
namespace {

TEST(Arguments, OnlyNoneHelpVersionAndCheckAreTaken) {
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
      {{"check", "a.q-a"}, Invocation::kCheck},
      {{"check"}, Invocation::kCheck},
      {{"Check", "a.q-a"}, Invocation::kUsageError},
      {{"--help", "check"}, Invocation::kUsageError},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_arguments(c.args), c.expected) << (c.args.empty() ? "(none)" : c.args[0]);
}

TEST(Arguments, CheckTakesStrictAndOneFileOrMore) {
  struct Case {
    std::vector<std::string> args;
    bool strict;
    std::vector<std::string> files;  // empty: a usage error
  };
  const Case cases[] = {
      {{"check", "a.q-a"}, false, {"a.q-a"}},
      {{"check", "--strict", "a", "b"}, true, {"a", "b"}},
      {{"check", "a", "--strict", "b"}, true, {"a", "b"}},
      {{"check", "--", "--strict"}, false, {"--strict"}},
      {{"check", "-"}, false, {"-"}},
      {{"check"}, false, {}},
      {{"check", "--strict"}, true, {}},
      {{"check", "-x", "a"}, false, {}},
      {{"check", "--help"}, false, {}},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.args) name += a + " ";
    SCOPED_TRACE(name);
    const CheckArguments parsed = parse_check_arguments(c.args);
    if (c.files.empty()) {
      EXPECT_FALSE(parsed.usage_error.empty());
      EXPECT_EQ(parsed.usage_error.find('\n'), parsed.usage_error.size() - 1) << "one line";
      continue;
    }
    EXPECT_EQ(parsed.usage_error, "");
    EXPECT_EQ(parsed.strict, c.strict);
    EXPECT_EQ(parsed.files, c.files);
  }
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
