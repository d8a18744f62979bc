// `vantrel edit` on a pseudo-terminal read by a real terminal emulator: the
// lines with their marks, the current line's diagnostic and the keys; the
// forms with the present values on the edit line; the moves, undo, insert
// and delete keys; the too-small notice; and the lock against a builder,
// both ways.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"

namespace vantrel::testing {
namespace {

using namespace colour;

const std::string kScript =
    "ClearScreen\r\n"
    "Ask 30 21\r\n"
    "Display Thanks\r\n"
    "Goto Q1\r\n"
    "Quit \r\n";

// The bottom row of the line view. The tests wait for it as the sign that the view is drawn and
// ready for keys.
const std::string kKeys =
    " Enter Edit  Ins Add  Del Delete  Alt+\u2191\u2193/F7,F8 Move  ^Z Undo  ^Y Redo  Esc Quit";

// Keys as xterm sends them.
constexpr char kDown[] = "\x1bOB";
// In these sequences the number after the semicolon is the modifier: 3 is Alt, 5 is Ctrl.
constexpr char kAltDown[] = "\x1b[1;3B";
constexpr char kF7[] = "\x1b[18~";
constexpr char kIns[] = "\x1b[2~";
constexpr char kDel[] = "\x1b[3~";
constexpr char kCtrlEnd[] = "\x1b[1;5F";
constexpr char kCtrlZ[] = "\x1a";
// This byte also begins the sequences above, so the tests send it on its own and then wait for the
// exit.
constexpr char kEsc[] = "\x1b";
constexpr char kBackspace[] = "\x7f";

// The window is exactly the smallest size accepted. The script is named in lower case without an
// ending, and the tests expect it to be found as SURVEY.Q-A.
PtyRun start_edit(const ScratchDir& dir) {
  return PtyRun(VANTREL_BINARY, dir.path(), 25, 80, {"TERM=xterm-256color", "LANG=C.UTF-8"},
                {"edit", "survey"});
}

// For rows whose end is cut off or not of interest.
bool row_starts(const VtermScreen& s, int row, const std::string& text) {
  return s.row_text(row).rfind(text, 0) == 0;
}

TEST(EditTerminal, TheLinesTheirMarksTheDiagnosticAndTheKeys) {
  ScratchDir dir;
  ASSERT_TRUE(write_file(dir.file("SURVEY.Q-A"), kScript));
  PtyRun run = start_edit(dir);
  ASSERT_TRUE(run.wait_row(25, kKeys)) << run.screen().row_text(25);
  // A reference to the live screen: the waits below bring it up to date, so the same s shows each
  // later state.
  const VtermScreen& s = run.screen();
  const char* rows[] = {
      "\u25BA  1   ClearScreen", "   2 E Ask 30 21", "   3 W Display Thanks",
      "   4 E Goto Q1",          "   5   Quit",      "       (end of the script)",
  };
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(s.row_text(row), rows[row - 1]) << row;
  EXPECT_EQ(s.row_text(24), "Line 1/5: no error or warning.");
  // The current line on a bar across the row; the marks in their colours.
  EXPECT_EQ(s.cell(1, 1).fg, kYellow);
  // Column 80 lies beyond the text, so the bar must fill the row to its edge; row 2, not current,
  // must have none.
  EXPECT_EQ(s.cell(1, 1).bg, kBlue);
  EXPECT_EQ(s.cell(1, 80).bg, kBlue);
  EXPECT_EQ(s.cell(2, 8).bg, kBlack);
  EXPECT_EQ(s.cell(2, 6).fg, kLightRed);
  EXPECT_EQ(s.cell(3, 6).fg, kYellow);
  EXPECT_EQ(s.cell(4, 6).fg, kLightRed);
  EXPECT_EQ(s.cell(24, 1).fg, kLightGreen);
  EXPECT_EQ(s.cell(25, 2).fg, kYellow);
  EXPECT_EQ(s.cell(25, 2).bg, kBlue);
  EXPECT_FALSE(s.cursor_visible());

  run.send(kDown);
  // The message is longer than the row, so only its start can be waited for.
  ASSERT_TRUE(run.wait_until([](const VtermScreen& v) {
    return row_starts(v, 24, "Line 2/5: error: Ask's variable '21' is not a number from 1 to 20");
  })) << s.row_text(24);
  EXPECT_EQ(s.cell(24, 1).fg, kLightRed);
  // The mark for cut text is two bytes in UTF-8, hence the last two bytes of the row.
  EXPECT_EQ(s.row_text(24).substr(s.row_text(24).size() - 2), "\u00BB") << "cut at the edge";
  EXPECT_EQ(s.cell(2, 1).bg, kBlue);
  EXPECT_EQ(s.cell(1, 1).bg, kBlack);

  // Enter: the form, each question holding the present value.
  run.send("\r");
  ASSERT_TRUE(run.wait_row(1, "Parameter 1? 30"));
  EXPECT_EQ(s.cell(1, 1).fg, kYellow);
  EXPECT_EQ(s.cursor_col(), 16) << "the cursor behind the value";
  run.send("\r");
  ASSERT_TRUE(run.wait_row(2, "Parameter 2? 21"));
  // Two backspaces remove the "21" already in the field, and 1 takes its place. Without them the
  // new digit would be added behind the old value.
  run.send(std::string(kBackspace) + kBackspace + "1\r");
  ASSERT_TRUE(run.wait_row(4, "CORRECT?"));
  EXPECT_EQ(s.row_text(2), "Ask 30 1");
  run.send("y\r");
  // The first change of a session tells of the backup; the messages for the moves below no longer
  // do.
  ASSERT_TRUE(run.wait_row(24, "Line 2 changed. The script as it was is kept as SURVEY.BAK."));
  EXPECT_EQ(s.row_text(2), "\u25BA  2   Ask 30 1") << "the mark is gone with the error";
  // The file is compared while the edit still runs, so a change must be on disk once its message
  // shows.
  EXPECT_EQ(read_file(dir.file("SURVEY.Q-A")),
            "ClearScreen\r\nAsk 30 1\r\nDisplay Thanks\r\nGoto Q1\r\nQuit \r\n");

  // Alt+Down, and F7 where Alt with an arrow does not come through.
  run.send(kAltDown);
  ASSERT_TRUE(run.wait_row(24, "Line 2 moved to 3."));
  EXPECT_EQ(s.row_text(3), "\u25BA  3   Ask 30 1");
  EXPECT_EQ(s.row_text(2), "   2 W Display Thanks");
  run.send(kF7);
  ASSERT_TRUE(run.wait_row(24, "Line 3 moved to 2."));
  EXPECT_EQ(s.row_text(2), "\u25BA  2   Ask 30 1");
  run.send(kCtrlZ);
  ASSERT_TRUE(run.wait_row(24, "Undone: the change at line 3."));
  EXPECT_EQ(s.row_text(3), "\u25BA  3   Ask 30 1");

  run.send(kEsc);
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(read_file(dir.file("SURVEY.Q-A")),
            "ClearScreen\r\nDisplay Thanks\r\nAsk 30 1\r\nGoto Q1\r\nQuit \r\n");
  // After several changes the backup still holds the script from before the first one.
  EXPECT_EQ(read_file(dir.file("SURVEY.BAK")), kScript);
}

TEST(EditTerminal, InsAddsALineAtTheEndAndDelTakesItAway) {
  ScratchDir dir;
  ASSERT_TRUE(write_file(dir.file("SURVEY.Q-A"), kScript));
  PtyRun run = start_edit(dir);
  ASSERT_TRUE(run.wait_row(25, kKeys));
  run.send(std::string(kCtrlEnd) + kDown);
  ASSERT_TRUE(run.wait_row(24, "End of the script: Ins adds a line here."));
  run.send(kIns);
  ASSERT_TRUE(run.wait_row(19, std::string(18, ' ') + "Input?"));
  EXPECT_EQ(
      run.screen().row_text(17),
      std::string(14, ' ') + "\u2551   [O]utputAnswer          [T] Text  [DONE] Back  \u2551");
  run.send("t\r");
  ASSERT_TRUE(run.wait_row(1, "Text?"));
  // Typed as free text, the line is accepted although no IF is open; it gets its error mark once
  // it stands in the script.
  run.send("EndIF\r");
  ASSERT_TRUE(run.wait_row(4, "CORRECT?"));
  run.send("y\r");
  ASSERT_TRUE(run.wait_row(24, "Line 6 inserted. The script as it was is kept as SURVEY.BAK."));
  EXPECT_EQ(run.screen().row_text(6), "\u25BA  6 E EndIF") << "an EndIF with no IF";
  EXPECT_EQ(read_file(dir.file("SURVEY.Q-A")), kScript + "EndIF\r\n");
  // The new line is the current one, so Del applies to it. Deleting asks for confirmation in the
  // same way as inserting.
  run.send(kDel);
  ASSERT_TRUE(run.wait_row(4, "CORRECT?"));
  EXPECT_EQ(run.screen().row_text(2), "EndIF");
  run.send("y\r");
  ASSERT_TRUE(run.wait_row(24, "Line 6 deleted."));
  EXPECT_EQ(read_file(dir.file("SURVEY.Q-A")), kScript);
  // The letter q ends the edit as Esc does.
  run.send("q");
  EXPECT_EQ(run.wait_exit(), 0);
}

TEST(EditTerminal, TheMovesOfALongScript) {
  ScratchDir dir;
  std::string script;
  // Sixty lines fill more than two screens, as rows 1 to 23 show the script and rows 24 and 25
  // hold the message and the keys.
  for (int n = 1; n <= 60; ++n) script += "; line " + std::to_string(n) + "\r\n";
  ASSERT_TRUE(write_file(dir.file("SURVEY.Q-A"), script));
  PtyRun run = start_edit(dir);
  ASSERT_TRUE(run.wait_row(25, kKeys));
  // Each key, the row the current line then stands on and what row 1 shows.
  const struct {
    const char* name;
    std::string keys;
    int row;
    const char* current;
    const char* first;
  } moves[] = {
      {"PgDn", "\x1b[6~", 1, "\u25BA 24   ; line 24", "\u25BA 24   ; line 24"},
      {"End", "\x1b[F", 23, "\u25BA 46   ; line 46", "  24   ; line 24"},
      {"Home", "\x1b[H", 1, "\u25BA 24   ; line 24", "\u25BA 24   ; line 24"},
      {"Up", "\x1bOA", 1, "\u25BA 23   ; line 23", "\u25BA 23   ; line 23"},
      {"Ctrl+End", kCtrlEnd, 23, "\u25BA 60   ; line 60", "  38   ; line 38"},
      {"Down past the last", kDown, 23, "\u25BA      (end of the script)", "  39   ; line 39"},
      {"Down at the end", kDown, 23, "\u25BA      (end of the script)", "  39   ; line 39"},
      {"PgUp keeps the row", "\x1b[5~", 23, "\u25BA 38   ; line 38", "  16   ; line 16"},
      {"Ctrl+Home", "\x1b[1;5H", 1, "\u25BA  1   ; line 1", "\u25BA  1   ; line 1"},
      {"PgUp at the top", "\x1b[5~", 1, "\u25BA  1   ; line 1", "\u25BA  1   ; line 1"},
      {"PgDn twice keeps the last screen full", "\x1b[6~\x1b[6~", 9, "\u25BA 47   ; line 47",
       "  39   ; line 39"},
      {"PgDn on the last screen", "\x1b[6~", 23, "\u25BA      (end of the script)",
       "  39   ; line 39"},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.name);
    run.send(m.keys);
    ASSERT_TRUE(run.wait_row(m.row, m.current)) << run.screen().row_text(m.row);
    // Also tells a scrolled screen from a current line that only moved within it.
    EXPECT_EQ(run.screen().row_text(1), m.first);
  }
  run.send(kEsc);
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(read_file(dir.file("SURVEY.Q-A")), script) << "moving around changes nothing";
  // No backup either, since one is made with the first change.
  EXPECT_FALSE(file_exists(dir.file("SURVEY.BAK")));
}

TEST(EditTerminal, ATooSmallWindowShowsTheNoticeUntilItGrows) {
  ScratchDir dir;
  ASSERT_TRUE(write_file(dir.file("SURVEY.Q-A"), kScript));
  PtyRun run = start_edit(dir);
  ASSERT_TRUE(run.wait_row(25, kKeys));
  // One row too few is enough to bring up the notice.
  run.resize(24, 80);
  ASSERT_TRUE(run.wait_until([](const VtermScreen& s) {
    return s.row_text(1).find("needs a window of at least 80x25") != std::string::npos;
  })) << run.screen().row_text(1);
  run.resize(25, 80);
  ASSERT_TRUE(run.wait_row(25, kKeys));
  // The same session goes on after the notice, with its script and current line redrawn.
  EXPECT_EQ(run.screen().row_text(1), "\u25BA  1   ClearScreen");
  run.send(kEsc);
  EXPECT_EQ(run.wait_exit(), 0);
}

// A builder naming the script, with both streams redirected: its transcript.
std::string build_survey(const ScratchDir& dir) {
  // The transcript tells whether the builder was refused. When it is not, the run writes
  // SURVEY.Q-A anew, so a test must compare the edited script before it lets a builder through.
  return run_redirected(VANTREL_BINARY, dir.path(), " survey\r15\r1\rDONE\rq\r").output;
}

TEST(EditLock, WhileAnEditRunsABuilderAndAnotherEditAreRefused) {
  ScratchDir dir;
  ASSERT_TRUE(write_file(dir.file("SURVEY.Q-A"), kScript));
  PtyRun run = start_edit(dir);
  ASSERT_TRUE(run.wait_row(25, kKeys));
  const auto builder_refused = [&] {
    return build_survey(dir).find("Permission denied in line") != std::string::npos;
  };
  // Demands the whole error output, so nothing else may be printed. Commands are waiting on the
  // input, and the comparisons of the file afterwards show that none was carried out.
  const auto edit_refused = [&] {
    const Redirected other =
        run_redirected(VANTREL_BINARY, dir.path(), "D 1\ry\r", {}, 20000, {"edit", "survey"});
    return other.exit_status == 2 &&
           other.errors ==
               "vantrel edit: SURVEY.Q-A: cannot be opened: it is open in a builder or another "
               "edit\n";
  };
  EXPECT_TRUE(builder_refused());
  EXPECT_TRUE(edit_refused());
  EXPECT_EQ(read_file(dir.file("SURVEY.Q-A")), kScript);
  // After changes the script is another file each time, and still locked.
  run.send(kAltDown);
  ASSERT_TRUE(run.wait_row(24, "Line 1 moved to 2. The script as it was is kept as SURVEY.BAK."));
  // By the second change the file being replaced is itself a replacement, so a lock kept on the
  // first file alone would not pass the checks that follow.
  run.send(kAltDown);
  ASSERT_TRUE(run.wait_row(24, "Line 2 moved to 3."));
  EXPECT_TRUE(builder_refused()) << "after two changes";
  EXPECT_TRUE(edit_refused()) << "after two changes";
  EXPECT_EQ(read_file(dir.file("SURVEY.Q-A")),
            "Ask 30 21\r\nDisplay Thanks\r\nClearScreen\r\nGoto Q1\r\nQuit \r\n");
  run.send(kEsc);
  EXPECT_EQ(run.wait_exit(), 0);
  // This check runs a whole builder session, which now gets the script, so the last comparison is
  // with what the builder wrote and not with the edit's lines.
  EXPECT_FALSE(builder_refused()) << "the edit gave the lock back";
  EXPECT_EQ(read_file(dir.file("SURVEY.Q-A")), kScriptStart);
}

TEST(EditLock, WhileABuilderHasTheScriptAnEditIsRefused) {
  ScratchDir dir;
  ASSERT_TRUE(write_file(dir.file("SURVEY.Q-A"), kScript));
  PtyRun builder(VANTREL_BINARY, dir.path());
  ASSERT_TRUE(builder.reach_name_prompt());
  builder.send("survey\r15\r1\r");
  // The menu shows that the builder has taken its answers and has the script open; an edit started
  // sooner might come before the lock.
  ASSERT_TRUE(builder.wait_row(19, std::string(18, ' ') + "Input?"));
  // Read only now, because the builder may already have written to the script, so the text the
  // test began with is no fair measure.
  const std::string before = read_file(dir.file("SURVEY.Q-A"));
  const Redirected edit =
      run_redirected(VANTREL_BINARY, dir.path(), "D 1\ry\r", {}, 20000, {"edit", "survey"});
  EXPECT_EQ(edit.exit_status, 2);
  EXPECT_EQ(
      edit.errors,
      "vantrel edit: SURVEY.Q-A: cannot be opened: it is open in a builder or another edit\n");
  EXPECT_EQ(read_file(dir.file("SURVEY.Q-A")), before);
  // The refusal comes before the backup would be made.
  EXPECT_FALSE(file_exists(dir.file("SURVEY.BAK")));
  // The builder finishes as usual, so the refused edit disturbed neither its session nor its file.
  builder.send("DONE\rq\r");
  EXPECT_EQ(builder.wait_exit(), 0);
  EXPECT_EQ(read_file(dir.file("SURVEY.Q-A")), kScriptStart);
}

}  // namespace
}  // namespace vantrel::testing
