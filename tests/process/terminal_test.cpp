// The real program on a pseudo-terminal, read by a real terminal emulator.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"

namespace vantrel::testing {
namespace {

using namespace colour;

// Expects every cell of row in [from, to] to have these colours.
void expect_colours(const VtermScreen& s, int row, int from, int to, int fg, int bg) {
  for (int c = from; c <= to; ++c) {
    const TermCell cell = s.cell(row, c);
    EXPECT_EQ(cell.bg, bg) << "background at " << row << "," << c;
    // A blank shows no foreground.
    if (cell.ch != U' ') {
      EXPECT_EQ(cell.fg, fg) << "foreground at " << row << "," << c;
    }
  }
}

class TerminalTest : public ::testing::Test {
 protected:
  ScratchDir dir;
};

TEST_F(TerminalTest, TitleScreenCellByCell) {
  PtyRun run(VANTREL_BINARY, dir.path());
  ASSERT_TRUE(run.wait_title());
  const VtermScreen& s = run.screen();
  const std::string line1 = s.row_text(1);
  EXPECT_EQ(line1.size(), 69u);
  EXPECT_EQ(line1.substr(0, 20), std::string(12, ' ') + "Vantrel ");
  EXPECT_NE(line1.find("RemoteAccess"), std::string::npos);
  EXPECT_EQ(line1[12 + 41], ')');
  EXPECT_EQ(s.row_text(2).substr(0, 20), std::string(19, ' ') + "C");
  for (int r : {1, 2}) expect_colours(s, r, 13, 60, kLightGreen, kBlue);
  for (int r = 3; r <= 6; ++r) EXPECT_EQ(s.row_text(r), "") << r;
  for (int r = 7; r <= 16; ++r) {
    bool drawn = false;
    for (int c = 1; c <= 80; ++c) {
      const TermCell cell = s.cell(r, c);
      if (cell.ch == U' ') continue;
      drawn = true;
      EXPECT_TRUE(cell.ch == U'\u2588' || cell.ch == U'\u2584' || cell.ch == U'\u2580')
          << "logo glyph at " << r << "," << c;
      EXPECT_GE(c, 25);
      EXPECT_LE(c, 53);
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

TEST_F(TerminalTest, NamingPromptAndEditorKeys) {
  PtyRun run(VANTREL_BINARY, dir.path());
  ASSERT_TRUE(run.wait_title());
  run.send("\x1bOP");  // F1, a two-byte key, leaves the title screen too
  const std::string prompt = "What FILENAME will you use (NO EXTENSION!)? ";
  ASSERT_TRUE(run.wait_row(1, prompt.substr(0, prompt.size() - 1)));
  const VtermScreen& s = run.screen();
  expect_colours(s, 1, 1, 80, kYellow, kBlack);
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_EQ(s.cursor_col(), 45);
  // Typing, Left twice (in the application cursor mode that the program
  // turns on), Ins and a character pushed in, End, Backspace.
  run.send("abcd\x1bOD\x1bOD\x1b[2~X\x1b[F\x7f");
  ASSERT_TRUE(run.wait_row(1, prompt + "abXc"));
  EXPECT_EQ(s.cursor_col(), 45 + 4);
  // Home, Ctrl+End erases the line; Enter on it asks again.
  run.send("\x1b[H\x05\r");
  ASSERT_TRUE(run.wait_row(1, prompt.substr(0, prompt.size() - 1)));
  run.send("quiz\r");
  ASSERT_TRUE(run.wait_row(2, "Starting Color (Foreground)?"));
  expect_colours(run.screen(), 2, 1, 29, kLightRed, kBlack);
  EXPECT_TRUE(file_exists(dir.file("QUIZ.Q-A")));
}

TEST_F(TerminalTest, PastedGlyphsAndTerminalRepliesAreNoKeys) {
  PtyRun run(VANTREL_BINARY, dir.path());
  ASSERT_TRUE(run.reach_name_prompt());
  const std::string prompt = "What FILENAME will you use (NO EXTENSION!)? ";
  const std::string labels = run.screen().row_text(25);
  const std::size_t written = run.output().size();
  // ♥ ¶ § ♪ would be Ctrl+C, Ctrl+T, Ctrl+U and Enter; a late colour reply
  // and a DECRQSS reply would be typed.
  run.send(
      "ab\xe2\x99\xa5\xc2\xb6\xc2\xa7\xe2\x99\xaa"
      "\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1bP1$r2 q\x1b\\cd");
  ASSERT_TRUE(run.wait_row(1, prompt + "abcd"));
  EXPECT_EQ(run.screen().row_text(25), labels);
  EXPECT_NE(run.output().find('\a', written), std::string::npos) << "no beep for the glyphs";
}

}  // namespace
}  // namespace vantrel::testing
