// `vantrel play` given a script from outside, as an attacker would write it:
// answers files only where they belong, nothing that blocks or spins for
// ever, bounded memory, no control byte in what the operator prints later,
// and every failure to keep an answer reported.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace vantrel::testing {
namespace {

const std::vector<std::string> kFixedClock = {"--time", "1996-02-04 13:05"};

class PlaySafety : public ::testing::Test {
 protected:
  Redirected play(const std::string& script, const std::string& input = "",
                  std::vector<std::string> args = {},
                  const std::vector<std::string>& wrapper = {}) {
    EXPECT_TRUE(write_file(dir_.file("Q.Q-A"), script));
    args.insert(args.begin(), kFixedClock.begin(), kFixedClock.end());
    args.insert(args.begin(), "play");
    args.push_back("Q.Q-A");
    return run_redirected(VANTREL_BINARY, dir_.path(), input, wrapper, 20000, args);
  }
  ScratchDir dir_;
};

bool has_control_bytes(const std::string& record_file) {
  std::string without_ends = record_file;
  for (std::size_t at; (at = without_ends.find("\r\n")) != std::string::npos;)
    without_ends.erase(at, 2);
  return std::any_of(without_ends.begin(), without_ends.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
  });
}

// Links, FIFOs, hidden files and scripts are refused as answers files,
// whether the operator's default .ASW is one or the script names one.
TEST_F(PlaySafety, AnswersGoOnlyToPlainFiles) {
  ScratchDir outside;
  const std::string victim = outside.file("victim");
  ASSERT_TRUE(write_file(victim, "kept\n"));
  ASSERT_TRUE(write_file(dir_.file("NEWUSER.Q-A"), "Display \"hi\"\r\n"));
  ASSERT_TRUE(write_file(dir_.file(".bashrc"), "# mine\n"));
  ASSERT_EQ(symlink(victim.c_str(), dir_.file("LINK.ASW").c_str()), 0);
  ASSERT_EQ(symlink(outside.file("made").c_str(), dir_.file("DANGLE.ASW").c_str()), 0);
  ASSERT_EQ(mkfifo(dir_.file("FIFO.ASW").c_str(), 0644), 0);

  struct Case {
    const char* name;
    const char* define_output;
    const char* why;
  };
  const Case cases[] = {
      {"a link to a file outside", "LINK.ASW", "it is a symbolic link"},
      {"a dangling link", "DANGLE.ASW", "it is a symbolic link"},
      {"a FIFO nobody reads", "FIFO.ASW", "it is not a plain file"},
      {"a hidden file", ".bashrc", "answers are never written to a hidden file or a script"},
      {"another script", "NEWUSER.Q-A", "answers are never written to a hidden file or a script"},
      {"a script in lower case", "newuser.q-a",
       "answers are never written to a hidden file or a script"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(dir_.file("Q.ASW").c_str());
    const auto started = std::chrono::steady_clock::now();
    const Redirected run = play("Assign 1 \"evil\"\r\nDefineOutput " +
                                std::string(c.define_output) + "\r\nOutputAnswer 1\r\n");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    EXPECT_NE(run.output.find("(DefineOutput '" + std::string(c.define_output) +
                              "' cannot be opened: " + c.why),
              std::string::npos)
        << run.output;
    EXPECT_EQ(read_file(dir_.file("Q.ASW")), "evil\r\n") << "the answers stay where they were";
  }
  EXPECT_EQ(read_file(victim), "kept\n");
  EXPECT_FALSE(file_exists(outside.file("made")));
  EXPECT_EQ(read_file(dir_.file("NEWUSER.Q-A")), "Display \"hi\"\r\n");
  EXPECT_EQ(read_file(dir_.file(".bashrc")), "# mine\n");

  // The default answers file itself, or one the operator names.
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* link_to;  // Q.ASW made a link to this, when given
    const char* why;
  } given[] = {
      {"Q.ASW a link", {}, "victim", "it is a symbolic link"},
      {"--answers a FIFO", {"--answers", "FIFO.ASW"}, nullptr, "it is not a plain file"},
      {"--answers a script", {"--answers", "NEWUSER.Q-A"}, nullptr, "a hidden file or a script"},
  };
  for (const auto& g : given) {
    SCOPED_TRACE(g.name);
    std::remove(dir_.file("Q.ASW").c_str());
    if (g.link_to) {
      ASSERT_EQ(symlink(victim.c_str(), dir_.file("Q.ASW").c_str()), 0);
    }
    const Redirected run = play("Assign 1 x\r\nOutputAnswer 1\r\n", "", g.args);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.errors.find("the answers file cannot be opened: "), std::string::npos);
    EXPECT_NE(run.errors.find(g.why), std::string::npos) << run.errors;
    EXPECT_EQ(run.output, "");
  }
  EXPECT_EQ(read_file(victim), "kept\n");
}

// Script text, Assign values and the caller's name reach the answers file
// without a control byte (an escape sequence there runs when it is printed).
TEST_F(PlaySafety, NoControlByteReachesAnAnswersFile) {
  const Redirected run = play(
      "Assign 1 \"a\x1b]52;c;ZXZpbA==\x07z\"\r\nOutputAnswer \"\x1b]0;title\x07pre\tfix \" 1\r\n"
      "PostInfo\r\nOutputAnswer \"\x7f\" 1\r\n",
      "", {"--caller", "Eve\x1b[2J"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  const std::string answers = read_file(dir_.file("Q.ASW"));
  EXPECT_FALSE(has_control_bytes(answers)) << answers;
  EXPECT_NE(answers.find("]0;titlepre fix a]52;c;ZXZpbA==z\r\n"), std::string::npos) << answers;
  EXPECT_NE(answers.find("*** Eve[2J completed questionnaire"), std::string::npos) << answers;
}

// A loop that asks nothing is stopped with a note, however it is fed.
TEST_F(PlaySafety, ALoopThatAsksNothingIsStopped) {
  const Redirected run = play(":A\r\nDisplay \"spin|\"\r\nGoto A\r\n");
  EXPECT_FALSE(run.hung);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.output.find("(stopped at line "), std::string::npos);
  EXPECT_NE(run.output.find("without a key to wait for: a caller would have hung up)"),
            std::string::npos);
  EXPECT_LT(run.output.size(), 1u << 20);
  // A loop through questions is a caller at work: it runs as long as they answer.
  const Redirected asking = play(":A\r\nAsk 5 1\r\nGoto A\r\n", std::string(30000, '\r'));
  EXPECT_EQ(asking.exit_status, 1) << "ended by the end of the input";
  EXPECT_EQ(asking.output.find("(stopped at line "), std::string::npos);
}

// Ctrl+C typed while a loop runs is the break, though nothing reads a key.
TEST_F(PlaySafety, ACtrlCStopsALoopOnTheTerminal) {
  ASSERT_TRUE(write_file(dir_.file("Q.Q-A"),
                         "Display \"go\"\r\nWaitEnter\r\n:A\r\nDisplay \"spin\"\r\nGoto A\r\n"));
  PtyRun run(VANTREL_BINARY, dir_.path(), 25, 80, {"TERM=xterm-256color", "LANG=C.UTF-8"},
             {"play", "Q.Q-A"});
  ASSERT_TRUE(run.wait_row(1, "goPress [Enter] to continue"));
  // Both in one write: the break waits behind the Enter that starts the loop.
  run.send("\r\x03");
  const auto shows = [&run](const std::string& text, int timeout_ms) {
    return run.wait_until(
        [&text](const VtermScreen& s) {
          for (int r = 1; r <= 25; ++r)
            if (s.row_text(r).find(text) != std::string::npos) return true;
          return false;
        },
        timeout_ms);
  };
  ASSERT_TRUE(shows("*Break*", 5000));
  EXPECT_FALSE(shows("stopped at line", 100));
  run.send(" ");
  for (int i = 0; i < 20 && run.wait_exit(100) == -2; ++i) run.send(" ");
  EXPECT_EQ(run.wait_exit(), 1);
}

// An endless or huge input is refused with a message, never read without
// bound, and never aborts.
TEST_F(PlaySafety, ScriptsLargerThanTheBoundAreRefused) {
  ASSERT_TRUE(write_file(dir_.file("BIG.Q-A"), std::string((16 << 20) + 1, '\n')));
  ASSERT_TRUE(write_file(dir_.file("EDGE.Q-A"), std::string(16 << 20, '\n')));
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* errors;  // empty: no refusal
  };
  const Case cases[] = {
      {{"check", "/dev/zero"},
       2,
       "vantrel check: /dev/zero: cannot be read: larger than 16 MiB, too large for a script\n"},
      {{"play", "/dev/zero"},
       2,
       "vantrel play: /dev/zero: cannot be read: larger than 16 MiB, too large for a script\n"},
      {{"check", "BIG.Q-A"},
       2,
       "vantrel check: BIG.Q-A: cannot be read: larger than 16 MiB, too large for a script\n"},
      {{"play", "--answers", "B.ASW", "BIG.Q-A"},
       2,
       "vantrel play: BIG.Q-A: cannot be read: larger than 16 MiB, too large for a script\n"},
      {{"play", "--answers", "E.ASW", "EDGE.Q-A"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[c.args.size() - 1]);
    const Redirected run = run_redirected(VANTREL_BINARY, dir_.path(), "", {}, 60000, c.args);
    EXPECT_EQ(run.killed_by, 0);
    EXPECT_EQ(run.exit_status, c.status);
    if (*c.errors != '\0') {
      EXPECT_EQ(run.errors, c.errors);
    }
  }
}

// An answer that cannot be written whole: the file is cut back to its last
// whole record, the run says so on standard error and ends with status 3.
TEST_F(PlaySafety, AnAnswerNotWrittenIsCutBackAndReported) {
  // ulimit -f counts 512-byte blocks here (dash); the first record crosses
  // the limit and is written only in part, then refused.
  const std::string before(1000, 'x');
  ASSERT_TRUE(write_file(dir_.file("Q.ASW"), before + "\r\n"));
  const std::string script = "Assign 1 \"" + std::string(40, 'a') + "\"\r\nOutputAnswer 1\r\n";
  const Redirected run = play(script, "", {}, {"sh", "-c", "ulimit -f 2; exec \"$0\" \"$@\""});
  EXPECT_EQ(run.exit_status, 3) << run.errors;
  EXPECT_EQ(run.errors, "vantrel play: Q.ASW: answers could not be written: File too large\n");
  EXPECT_EQ(read_file(dir_.file("Q.ASW")), before + "\r\n") << "no half record";
  // The next run's first answer starts a record of its own.
  const Redirected next = play("Assign 1 b\r\nOutputAnswer 1\r\n");
  EXPECT_EQ(next.exit_status, 0);
  EXPECT_EQ(read_file(dir_.file("Q.ASW")), before + "\r\nb\r\n");
}

}  // namespace
}  // namespace vantrel::testing
