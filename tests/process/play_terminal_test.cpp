// `vantrel play` on a pseudo-terminal read by a real terminal emulator: the
// script's colours and line breaks on the screen, the beep of Ask, the end
// of the run with the terminal given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <cstring>
#include <functional>
#include <string>

#include "tests/support/process.h"

namespace vantrel::testing {
namespace {

using namespace colour;

// Waits for text on any row of the screen.
bool wait_text(PtyRun& run, const std::string& text) {
  return run.wait_until([&](const VtermScreen& s) {
    for (int row = 1; row <= 25; ++row)
      if (s.row_text(row).find(text) != std::string::npos) return true;
    return false;
  });
}

// The report's key: keys typed during its short pause are thrown away.
void answer_report(PtyRun& run) {
  ASSERT_TRUE(wait_text(run, "Hit any key to return to system"));
  EXPECT_EQ(run.wait_exit(600), -2) << "the report waits for a key";
  run.send(" ");
}

const char kScript[] =
    "ClearScreen\r\nChangeColor 14 1\r\nDisplay \"a|b\"\r\nChangeColor 7 0\r\nAsk 3 1\r\n"
    "OutputAnswer \"1: \" 1\r\n";

PtyRun start_play(const ScratchDir& dir) {
  write_file(dir.file("Q.Q-A"), kScript);
  return PtyRun(VANTREL_BINARY, dir.path(), 25, 80, {"TERM=xterm-256color", "LANG=C.UTF-8"},
                {"play", "Q.Q-A"});
}

TEST(PlayTerminal, ColoursLineBreaksAndTheBeep) {
  ScratchDir dir;
  PtyRun run = start_play(dir);
  ASSERT_TRUE(run.wait_row(2, "b")) << run.screen().row_text(1);
  EXPECT_EQ(run.screen().row_text(1), "a");
  for (const int row : {1, 2}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(run.screen().cell(row, 1).fg, kYellow);
    EXPECT_EQ(run.screen().cell(row, 1).bg, kBlue);
  }
  run.send("xyzw");
  ASSERT_TRUE(run.wait_until([](const VtermScreen& s) { return s.bells() > 0; }));
  EXPECT_EQ(run.screen().row_text(2), "bxyz") << "the Ask goes on where Display stopped";
  EXPECT_EQ(run.screen().cell(2, 2).fg, kWhite);
  run.send("\r");
  ASSERT_TRUE(wait_text(run, "answers file Q.ASW: 1 line added"));
  answer_report(run);
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(read_file(dir.file("Q.ASW")), "1: xyz\r\n");
}

TEST(PlayTerminal, ABreakEndsTheRunAndKeepsTheAnswersWritten) {
  struct Case {
    const char* name;
    std::function<void(PtyRun&)> make_break;
  };
  const Case cases[] = {
      {"Ctrl+C typed", [](PtyRun& r) { r.send("\x03"); }},
      {"SIGINT", [](PtyRun& r) { r.kill_program(SIGINT); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file(dir.file("Q.Q-A"),
               "Display \"1? \"\r\nAsk 9 1\r\nOutputAnswer 1\r\nAsk 9 2\r\nOutputAnswer 2\r\n");
    PtyRun run(VANTREL_BINARY, dir.path(), 25, 80, {"TERM=xterm-256color", "LANG=C.UTF-8"},
               {"play", "Q.Q-A"});
    ASSERT_TRUE(run.wait_row(1, "1?"));
    run.send("one\rtw");
    ASSERT_TRUE(run.wait_row(2, "tw"));
    EXPECT_EQ(read_file(dir.file("Q.ASW")), "one\r\n") << "written at once";
    c.make_break(run);
    ASSERT_TRUE(wait_text(run, "tw*Break*"));
    answer_report(run);
    EXPECT_EQ(run.wait_exit(), 1);
    EXPECT_EQ(read_file(dir.file("Q.ASW")), "one\r\n");
    termios now{};
    ASSERT_EQ(tcgetattr(run.master(), &now), 0);
    const termios& before = run.initial_settings();
    EXPECT_TRUE(now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag &&
                now.c_lflag == before.c_lflag &&
                std::memcmp(now.c_cc, before.c_cc, sizeof now.c_cc) == 0)
        << "the terminal given back";
    EXPECT_TRUE(run.screen().cursor_visible());
  }
}

TEST(PlayTerminal, TheCallersScreenIsAll25Rows) {
  // Twenty-five rows fill the screen without a scroll, the last on row 25,
  // whether a Display or an .ANS file writes them.
  std::string display = "Display \"";
  std::string ans = "\x1b[0m\x1b[2J";
  for (int n = 1; n <= 25; ++n) {
    display += "line " + std::to_string(n) + (n < 25 ? "|" : "\"\r\n");
    ans += "row " + std::to_string(n) + (n < 25 ? "\r\n" : "");
  }
  // A SAUCE record that asks for iCE colours: blink is the bright half of
  // the background. Row 2 holds the card suits, control bytes as glyphs.
  ans.replace(ans.find("row 2\r\n"), 5,
              "row 2 A\x03\x04\x05"
              "B\x1b[5;44m bright \x1b[0m");
  std::string record = "SAUCE00" + std::string(75, ' ') + "19960204" + std::string(4, '\0');
  record +=
      "\x01\x01" + std::string(8, '\0') + std::string(1, '\0') + "\x01" + std::string(22, '\0');
  struct Case {
    const char* name;
    std::string script;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {"Display", "ClearScreen\r\n" + display + "Ask 3 1\r\n", "line 1", "line 25"},
      {"DisplayFile", "DisplayFile FULL\r\nAsk 3 1\r\n", "row 1", "row 25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file(dir.file("Q.Q-A"), c.script);
    write_file(dir.file("FULL.ANS"), ans + "\x1a" + record);
    PtyRun run(VANTREL_BINARY, dir.path(), 25, 80, {"TERM=xterm-256color", "LANG=C.UTF-8"},
               {"play", "Q.Q-A"});
    ASSERT_TRUE(run.wait_row(25, c.last)) << run.screen().row_text(24);
    EXPECT_EQ(run.screen().row_text(1), c.first);
    if (std::string(c.name) == "DisplayFile") {
      EXPECT_EQ(run.screen().row_text(2), "row 2 A\u2665\u2666\u2663B bright");
      EXPECT_EQ(run.screen().cell(2, 13).bg, kLightBlue);
      EXPECT_FALSE(run.screen().cell(2, 13).blink);
    }
    run.send("ok\r");
    ASSERT_TRUE(wait_text(run, "answers file Q.ASW: 0 lines added"));
    answer_report(run);
    EXPECT_EQ(run.wait_exit(), 0);
  }
}

}  // namespace
}  // namespace vantrel::testing
