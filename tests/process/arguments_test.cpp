// The command line: no arguments runs the program; --help and --version
// answer and end; `check` takes its own; anything else is a usage error that
// leaves the terminal be.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"

namespace vantrel::testing {
namespace {

const std::vector<std::string> kEnv = {"TERM=xterm-256color", "LANG=C.UTF-8"};

// Runs each case in its own directory and pseudo-terminal. An escape byte in the output would mean
// that the screen was set up before the arguments were judged, so its absence is checked for
// successes and errors alike.
TEST(Arguments, HelpVersionAndUsageErrorNeverTouchTheTerminal) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string output_starts;
    std::string absent = {};  // a text the output must not hold
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: vantrel"},
      {{"--version"}, 0, "vantrel 0."},
      {{"--bogus"}, 2, "vantrel: unknown argument '--bogus'"},
      {{"a", "b"}, 2, "vantrel: unknown argument 'a'"},
      {{"check"}, 2, "vantrel check: no script named"},
      {{"check", "--bogus", "a.q-a"}, 2, "vantrel check: unknown option '--bogus'"},
      {{"check", "--help"}, 0, "Usage: vantrel check [--strict] FILE...", "--no-color"},
      {{"play", "--help"}, 0, "Usage: vantrel play [OPTION]... FILE", "--strict"},
      {{"play", "--no-color", "--help"}, 0, "Usage: vantrel play [OPTION]... FILE", "--strict"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : std::string()));
    ScratchDir dir;
    PtyRun run(VANTREL_BINARY, dir.path(), 25, 80, kEnv, c.args);
    EXPECT_EQ(run.wait_exit(), c.status);
    // Searching backwards from position 0 can match only at the very start, so nothing may come
    // before the expected text.
    EXPECT_EQ(run.output().rfind(c.output_starts, 0), 0u) << run.output();
    EXPECT_EQ(run.output().find('\x1b'), std::string::npos) << "no escape sequence sent";
    if (!c.absent.empty()) {
      EXPECT_EQ(run.output().find(c.absent), std::string::npos) << "only the command's part";
    }
    if (c.status == 2) {
      // The first newline must also be the last character. Empty output would give npos on both
      // sides, so it is the check of the opening text that catches silence.
      EXPECT_EQ(run.output().find('\n'), run.output().size() - 1) << "one line";
    }
  }
}

// The window has the 80x25 the message asks for, so the refusal comes from TERM and not from the
// size. The exact failing status is left open.
TEST(Arguments, DumbTerminalGetsAClearWordInsteadOfGarbage) {
  ScratchDir dir;
  PtyRun run(VANTREL_BINARY, dir.path(), 25, 80, {"TERM=dumb", "LANG=C.UTF-8"});
  EXPECT_NE(run.wait_exit(), 0);
  EXPECT_NE(run.output().find("needs a colour terminal of at least 80x25"), std::string::npos);
  EXPECT_EQ(run.output().find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace vantrel::testing
