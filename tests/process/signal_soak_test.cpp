// Signals at random moments of real terminal sessions: every run ends with
// status 0, gives the terminal settings back, and leaves a script that holds
// the header and exactly the first lines confirmed, none lost and none torn.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "tests/support/process.h"

namespace vantrel::testing {
namespace {

const std::string kHeader = kScriptStart;
const std::string kMenuInput = std::string(18, ' ') + "Input?";

std::string ask_line(int n) {
  return "Ask " + std::to_string(n) + " 1\r\n";
}

// The keys that build and confirm line n.
std::string ask_keys(int n) {
  return "a\r" + std::to_string(n) + "\r1\ry\r";
}

TEST(SignalSoak, EverySessionKeepsItsConfirmedLinesAndTheTerminal) {
  constexpr int kSessions = 200;
  const int signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1};
  std::mt19937 rng(20261221);
  for (int session = 0; session < kSessions; ++session) {
    const int signo = signals[rng() % std::size(signals)];
    const int lines = static_cast<int>(rng() % 4);
    SCOPED_TRACE("session " + std::to_string(session) + ", " + strsignal(signo) + " after " +
                 std::to_string(lines) + " lines");
    ScratchDir dir;
    PtyRun run(VANTREL_BINARY, dir.path());
    const termios before = run.initial_settings();
    ASSERT_TRUE(run.reach_name_prompt());
    run.send("quiz\r15\r1\r");
    ASSERT_TRUE(run.wait_row(19, kMenuInput));
    // Lines whose confirmation the terminal has shown.
    int confirmed = 0;
    for (int n = 1; n <= lines; ++n) {
      const std::string keys = ask_keys(10 + n);
      run.send(keys.substr(0, keys.size() - 2));
      ASSERT_TRUE(run.wait_row(2, ask_line(10 + n).substr(0, ask_line(10 + n).size() - 2)));
      run.send("y\r");
      ASSERT_TRUE(run.wait_row(19, kMenuInput));
      ++confirmed;
    }
    // Part of one more line, or all of it, typed just before the signal.
    const std::string next = ask_keys(10 + lines + 1);
    const std::size_t typed = rng() % (next.size() + 1);
    run.send(next.substr(0, typed));
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
    run.kill_program(signo);
    if (signo == SIGINT || signo == SIGQUIT) {
      // The break report waits for a key once its short pause is over.
      ASSERT_TRUE(run.wait_until([](const VtermScreen& s) {
        for (int r = 1; r <= 25; ++r)
          if (s.row_text(r) == "Hit any key to return to system") return true;
        return false;
      }));
      while (run.wait_exit(50) == -2) run.send(" ");
    }
    ASSERT_EQ(run.wait_exit(), 0);
    EXPECT_TRUE(same_settings(before, settings_of(run.master())));
    const std::string file = read_file(dir.file("QUIZ.Q-A"));
    std::string expected = kHeader;
    for (int n = 1; n <= confirmed; ++n) expected += ask_line(10 + n);
    const std::string with_next = expected + ask_line(10 + lines + 1);
    if (typed == next.size())
      EXPECT_TRUE(file == expected || file == with_next) << file;
    else
      EXPECT_EQ(file, expected);
  }
}

}  // namespace
}  // namespace vantrel::testing
