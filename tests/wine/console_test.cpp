// The .exe's console under wine on a pty, read back with libvterm: the
// program writes cells with the console API, and wine's console draws them
// on the pty with escape sequences of its own, which the emulator turns back
// into cells. What wine's console cannot do limits what is seen here:
//
// - Its SGR reset loses the background: a cell in black (colour 0) comes out
//   in the terminal's default background, which the emulator reports as -1.
//   Black is checked as "black or the default" (is_black).
// - It offers no VT processing to a program: the product never asks for it.
// - It reports no new window size from a pty: the redraw after a window is
//   made larger is tested on the cell output alone (tests/unit), here only
//   the notice of a window too small from the start.
// - A hang-up of the pty ends wine itself at once, with no close event to
//   the program: the close, logoff and shutdown events are not tested here.
// - Its server cannot send CTRL_BREAK_EVENT (GenerateConsoleCtrlEvent says
//   "not implemented" for it), and no key of a pty is Ctrl+Break. It leaves
//   the pty's ISIG on, so Ctrl+C typed is SIGINT, which wine turns into
//   CTRL_C_EVENT: the control handler takes it as the break, as it takes
//   Ctrl+Break, and that is what is tested.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/wine/wine_run.h"

namespace vantrel::testing {
namespace {

using namespace colour;

// A wine that starts its console for the first time takes seconds.
constexpr int kStartMs = 30000;
constexpr int kStepMs = 10000;
const std::string kTitleKeys = std::string(29, ' ') + "-> Press Any Key <-";
const std::string kPrompt = "What FILENAME will you use (NO EXTENSION!)?";
const std::string kInput = std::string(18, ' ') + "Input?";

bool is_black(int bg) {
  return bg == kBlack || bg == -1;  // wine's lost background, see above
}

// The title screen drawn whole: its last cell has its background too.
bool title_drawn(const VtermScreen& s) {
  return s.row_text(20) == kTitleKeys && s.cell(25, 80).bg == kBlue && !s.cursor_visible();
}

bool reach_prompt(PtyRun& run) {
  if (!run.wait_until(title_drawn, kStartMs)) return false;
  run.send("x");
  return run.wait_row(1, kPrompt, kStepMs);
}

void expect_colours(const VtermScreen& s, int row, int from, int to, int fg, int bg) {
  for (int c = from; c <= to; ++c) {
    const TermCell cell = s.cell(row, c);
    if (bg == kBlack) {
      EXPECT_TRUE(is_black(cell.bg)) << "background at " << row << "," << c << ": " << cell.bg;
    } else {
      EXPECT_EQ(cell.bg, bg) << "background at " << row << "," << c;
    }
    if (cell.ch != U' ') {
      EXPECT_EQ(cell.fg, fg) << "foreground at " << row << "," << c;
    }
  }
}

TEST(WineConsole, TitleScreenCellByCell) {
  ScratchDir dir;
  auto run = exe_on_pty(dir.path());
  ASSERT_TRUE(run->wait_until(title_drawn, kStartMs)) << run->screen().row_text(20);
  const VtermScreen& s = run->screen();
  const std::string line1 = s.row_text(1);
  EXPECT_EQ(line1.substr(0, 20), std::string(12, ' ') + "Vantrel ");
  EXPECT_NE(line1.find("RemoteAccess"), std::string::npos);
  EXPECT_EQ(s.row_text(2).substr(0, 20), std::string(19, ' ') + "C");
  for (int r : {1, 2}) expect_colours(s, r, 13, 60, kLightGreen, kBlue);
  for (int r = 7; r <= 16; ++r) {
    bool drawn = false;
    for (int c = 1; c <= 80; ++c) {
      const TermCell cell = s.cell(r, c);
      if (cell.ch == U' ') continue;
      drawn = true;
      // Code page 437's blocks as their Unicode characters.
      EXPECT_TRUE(cell.ch == U'\u2588' || cell.ch == U'\u2584' || cell.ch == U'\u2580')
          << "logo glyph at " << r << "," << c;
      EXPECT_EQ(cell.fg, kYellow) << r << "," << c;
    }
    EXPECT_TRUE(drawn) << "logo row " << r;
  }
  expect_colours(s, 20, 30, 31, kLightCyan, kBlue);
  expect_colours(s, 20, 32, 46, kLightRed, kBlue);
  expect_colours(s, 20, 47, 48, kLightCyan, kBlue);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(s.cell(r, c).bg, kBlue) << r << "," << c;
  EXPECT_FALSE(s.cursor_visible());
}

TEST(WineConsole, AFormWithTypedKeysAndTheConfirmedLineOnDisk) {
  ScratchDir dir;
  auto run = exe_on_pty(dir.path());
  ASSERT_TRUE(reach_prompt(*run));
  const VtermScreen& s = run->screen();
  expect_colours(s, 1, 1, 43, kYellow, kBlack);
  ASSERT_TRUE(run->wait_until([](const VtermScreen& v) { return v.cursor_visible(); }, kStepMs));
  EXPECT_EQ(s.cursor_col(), 45);
  // Typing, Left twice, Ins and a character pushed in, End, Backspace: the
  // keys as wine's console reports them from the pty's bytes.
  run->send("abcd\x1b[D\x1b[D\x1b[2~X\x1b[F\x7f");
  ASSERT_TRUE(run->wait_row(1, kPrompt + " abXc", kStepMs));
  ASSERT_TRUE(run->wait_until([](const VtermScreen& v) { return v.cursor_col() == 49; }, kStepMs));
  // Home, Ctrl+E erases the line; Enter on it asks again.
  run->send("\x1b[H\x05\r");
  ASSERT_TRUE(run->wait_row(1, kPrompt, kStepMs));
  run->send("quiz\r");
  ASSERT_TRUE(run->wait_row(2, "Starting Color (Foreground)?", kStepMs));
  expect_colours(s, 2, 1, 28, kLightRed, kBlack);
  run->send("15\r1\r");
  ASSERT_TRUE(run->wait_row(19, kInput, kStepMs));
  // The Ask form and its confirmation.
  run->send("a\r20\r1\r");
  ASSERT_TRUE(run->wait_row(4, "CORRECT?", kStepMs));
  EXPECT_EQ(s.row_text(2), "Ask 20 1");
  run->send("y\r");
  ASSERT_TRUE(run->wait_row(19, kInput, kStepMs));
  run->send("DONE\rq\r");
  EXPECT_EQ(run->wait_exit(kStepMs), 0);
  EXPECT_EQ(read_file(dir.file("QUIZ.Q-A")), kScriptStart + "Ask 20 1\r\n");
  EXPECT_TRUE(s.cursor_visible()) << "the cursor given back";
}

TEST(WineConsole, EscErasesTheLineAtOnce) {
  ScratchDir dir;
  auto run = exe_on_pty(dir.path());
  ASSERT_TRUE(reach_prompt(*run));
  run->send("abc");
  ASSERT_TRUE(run->wait_row(1, kPrompt + " abc", kStepMs));
  // No key after it: a lone Esc needs no sequence's wait in the program.
  run->send("\x1b");
  ASSERT_TRUE(run->wait_row(1, kPrompt, kStepMs));
}

TEST(WineConsole, AWindowTooSmallGetsTheNotice) {
  struct Size {
    int rows, cols;
    const char* notice;
  } sizes[] = {
      {24, 80, "Vantrel needs a window of at least 80x25; please make this one larger."},
      {25, 60, "Vantrel needs a window of at least 80x25; please make this o"},
  };
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.cols));
    ScratchDir dir;
    auto run = exe_on_pty(dir.path(), size.rows, size.cols);
    ASSERT_TRUE(run->wait_row(1, size.notice, kStartMs)) << run->screen().row_text(1);
    ASSERT_TRUE(run->wait_until([](const VtermScreen& s) { return !s.cursor_visible(); }, kStepMs));
    for (int r = 2; r <= size.rows; ++r) EXPECT_EQ(run->screen().row_text(r), "") << r;
  }
}

// Keys from the console, standard output to a file: the transcript the .exe
// writes there is the Linux build's, byte for byte, and so is the script.
// Each key goes once the transcript shows the prompt that waits for it.
TEST(WineConsole, KeysFromTheConsoleAndTheTranscriptToAFile) {
  std::string transcripts[2];
  std::string scripts[2];
  for (int windows = 0; windows < 2; ++windows) {
    SCOPED_TRACE(windows ? "Windows" : "Linux");
    ScratchDir dir;
    const std::string program =
        windows ? std::string("'") + VANTREL_WINE_LOADER + "' '" + VANTREL_EXE + "'"
                : std::string("'") + VANTREL_LINUX_BINARY + "'";
    PtyRun run("/bin/sh", dir.path(), 25, 80, wine_environment(),
               {"-c", "exec " + program + " > transcript"});
    const std::string transcript = dir.file("transcript");
    std::size_t seen = 0;  // the transcript's size when the last keys went
    auto answer = [&](const std::string& prompt, const std::string& keys, int timeout_ms) {
      const bool asked = run.wait_until(
          [&](const VtermScreen&) {
            const std::string text = read_file(transcript);
            if (text.find(prompt, seen) == std::string::npos) return false;
            seen = text.size();
            return true;
          },
          timeout_ms);
      if (asked) run.send(keys);
      return asked;
    };
    ASSERT_TRUE(answer("-> Press Any Key <-", "x", kStartMs));
    ASSERT_TRUE(answer(kPrompt + " ", "quiz\r", kStepMs));
    ASSERT_TRUE(answer("Starting Color (Foreground)? ", "15\r", kStepMs));
    ASSERT_TRUE(answer("Starting Color (Background)? ", "1\r", kStepMs));
    ASSERT_TRUE(answer(kInput + " ", "@\r", kStepMs));
    ASSERT_TRUE(answer("CORRECT? ", "y\r", kStepMs));
    ASSERT_TRUE(answer(kInput + " ", "DONE\rq\r", kStepMs));
    EXPECT_EQ(run.wait_exit(kStepMs), 0);
    transcripts[windows] = read_file(transcript);
    scripts[windows] = read_file(dir.file("QUIZ.Q-A"));
  }
  EXPECT_GT(transcripts[0].size(), 1000u);
  EXPECT_EQ(transcripts[1], transcripts[0]);
  EXPECT_EQ(scripts[0], kScriptStart + "ClearScreen\r\n");
  EXPECT_EQ(scripts[1], scripts[0]);
}

struct BreakCase {
  const char* name;
  void (*make_break)(PtyRun&);
};

TEST(WineConsole, TheBreakEndsWithTheBreakReportAndKeepsTheConfirmedLines) {
  const BreakCase cases[] = {
      {"Ctrl+C typed, a signal under wine", [](PtyRun& r) { r.send("\x03"); }},
      {"SIGINT, the console's CTRL_C_EVENT under wine", [](PtyRun& r) { r.kill_program(SIGINT); }},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    auto run = exe_on_pty(dir.path());
    ASSERT_TRUE(reach_prompt(*run));
    run->send("quiz\r15\r1\ra\r20\r1\ry\r");
    ASSERT_TRUE(run->wait_row(19, kInput, kStepMs));
    run->send("abc");
    ASSERT_TRUE(run->wait_row(19, kInput + " abc", kStepMs));
    c.make_break(*run);
    ASSERT_TRUE(run->wait_until(
        [](const VtermScreen& s) {
          for (int r = 1; r <= 25; ++r)
            if (s.row_text(r) == "Hit any key to return to system") return true;
          return false;
        },
        kStepMs));
    EXPECT_NE(run->screen().row_text(19).find("*Break*"), std::string::npos)
        << run->screen().row_text(19);
    EXPECT_EQ(run->wait_exit(600), -2) << "the report waits for a key";
    run->send("k");
    EXPECT_EQ(run->wait_exit(kStepMs), 0);
    EXPECT_EQ(read_file(dir.file("QUIZ.Q-A")), kScriptStart + "Ask 20 1\r\n");
  }
}

}  // namespace
}  // namespace vantrel::testing
