// One whole interactive session in a real terminal emulator, screen by screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"

namespace vantrel::testing {
namespace {

using namespace colour;

// The box glyphs are several bytes each in UTF-8, so std::string(n, c) cannot repeat them.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Checks the background of all 80 columns but the foreground only where a glyph stands, so for an
// empty row the fg argument has no effect.
void expect_row(const VtermScreen& s, int row, const std::string& text, int fg, int bg) {
  EXPECT_EQ(s.row_text(row), text) << "row " << row;
  for (int c = 1; c <= 80; ++c) {
    const TermCell cell = s.cell(row, c);
    EXPECT_EQ(cell.bg, bg) << "background at " << row << "," << c;
    if (cell.ch != U' ') {
      EXPECT_EQ(cell.fg, fg) << "foreground at " << row << "," << c;
    }
  }
}

// Every check of a screen comes after a wait for text that is drawn late on it; without the wait
// the cells could still be those of the screen before.
TEST(Session, MenuConfirmationAndClosingMenuCellByCell) {
  ScratchDir dir;
  PtyRun run(VANTREL_BINARY, dir.path());
  ASSERT_TRUE(run.wait_title());
  run.send("\r");
  ASSERT_TRUE(run.wait_row(1, "What FILENAME will you use (NO EXTENSION!)?"));
  // File name, foreground and background typed ahead in one go. The colours return as "ChangeColor
  // 15 1" in the saved script.
  run.send("quiz\r15\r1\r");

  const std::string pad(14, ' ');
  const std::string rule = repeat("\u2500", 50);
  // 3 blanks, 24 and 23 columns make the 50 of the rule. resize counts bytes, which equals columns
  // only while the labels are plain ASCII.
  auto entry = [&](std::string left, std::string right) {
    left.resize(24, ' ');
    right.resize(23, ' ');
    return pad + "\u2551   " + left + right + "\u2551";
  };
  // Row r of the screen is box[r - 7]. The title row also comes to 50 columns inside: 16 shaded,
  // 18 of text, 16 shaded.
  const std::string box[12] = {
      pad + "\u2553" + rule + "\u2556",
      pad + "\u2551" + repeat("\u2591", 4) + repeat("\u2592", 4) + repeat("\u2593", 4) +
          repeat("\u2588", 4) + "   OPTIONS MENU   " + repeat("\u2588", 4) + repeat("\u2593", 4) +
          repeat("\u2592", 4) + repeat("\u2591", 4) + "\u2551",
      pad + "\u255F" + rule + "\u2562",
      entry("[A]sk", "[P]ostInfo"),
      entry("[C]hangeColor", "[Q]uit"),
      entry("[D]isplay", "[S]etFlag"),
      entry("[E]ndIF", "[*] DisplayFile"),
      entry("[G]etChoice", "[#] SetSecurity"),
      entry("[I]f", "[@] ClearScreen"),
      entry("[L]istAnswer", "[!] Refresh Screen"),
      entry("[O]utputAnswer", "[DONE] Save/Quit/Redo"),
      pad + "\u2559" + rule + "\u255C",
  };
  const std::string input_prompt = std::string(18, ' ') + "Input?";
  ASSERT_TRUE(run.wait_row(19, input_prompt));
  {
    const VtermScreen& s = run.screen();
    for (int r = 1; r <= 6; ++r) expect_row(s, r, "", kLightCyan, kBlack);
    for (int r = 7; r <= 18; ++r) expect_row(s, r, box[r - 7], kLightCyan, kBlack);
    expect_row(s, 19, input_prompt, kLightGreen, kBlack);
    EXPECT_EQ(s.cursor_row(), 19);
    // The prompt ends in column 24 (18 blanks and 6 characters), and one blank separates it from
    // the cursor.
    EXPECT_EQ(s.cursor_col(), 26);
  }

  // The Ask form, then its confirmation screen.
  run.send("a\r20\r1\r");
  ASSERT_TRUE(run.wait_row(4, "CORRECT?"));
  {
    const VtermScreen& s = run.screen();
    expect_row(s, 1, "", kYellow, kBlack);
    expect_row(s, 2, "Ask 20 1", kYellow, kBlack);
    expect_row(s, 3, "", kYellow, kBlack);
    expect_row(s, 4, "CORRECT?", kYellow, kBlack);
    for (int r = 5; r <= 25; ++r) expect_row(s, r, "", kYellow, kBlack);
  }
  // Only the single letter confirms; the whole word is refused and the question stays open.
  run.send("yes\r");
  ASSERT_TRUE(run.wait_row(6, "Invalid Response! Try Again!"));
  expect_row(run.screen(), 5, "", kYellow, kBlack);
  run.send("y\r");
  ASSERT_TRUE(run.wait_row(19, input_prompt));

  // The IF form: the second question has no prompt of its own.
  run.send("i\rX\r");
  ASSERT_TRUE(run.wait_row(2, "IF X=?"));
  // Y is the value to compare with, y the confirmation. The quotes around Y in the saved line are
  // added by the program.
  run.send("Y\ry\r");
  ASSERT_TRUE(run.wait_row(19, input_prompt));

  // Unrecognised menu answers ask again on the next rows; "!" redraws.
  run.send("x\r\r");
  ASSERT_TRUE(run.wait_row(21, input_prompt));
  run.send("!\r");
  // Row 19 still shows its old prompt, so waiting for that alone would succeed at once. The
  // emptied row 20 is the sign that the redraw has happened.
  ASSERT_TRUE(run.wait_until([&](const VtermScreen& s) {
    return s.row_text(19) == input_prompt && s.row_text(20).empty();
  }));
  expect_row(run.screen(), 7, box[0], kLightCyan, kBlack);

  run.send("DONE\r");
  ASSERT_TRUE(run.wait_row(7, "Option?"));
  {
    const VtermScreen& s = run.screen();
    const std::string equals(36, '=');
    expect_row(s, 1, "OPTIONS:", kYellow, kBlack);
    expect_row(s, 2, equals, kCyan, kBlack);
    expect_row(s, 3, "<Q>uit and SAVE quiz.Q-A", kBrightWhite, kBlack);
    expect_row(s, 4, "<C>ontinue to ADD to quiz.Q-A", kBrightWhite, kBlack);
    expect_row(s, 5, "<R>edo the WHOLE questionnaire", kBrightWhite, kBlack);
    expect_row(s, 6, equals, kCyan, kBlack);
    expect_row(s, 7, "Option?", kLightGreen, kBlack);
  }
  run.send("q\r");
  // The farewell has to be read before the program exits, because the screen is blank afterwards.
  ASSERT_TRUE(run.wait_row(3, "Thank's For Using Vantrel"));
  EXPECT_EQ(run.screen().row_text(1), "Writing quiz.Q-A.......");
  EXPECT_EQ(run.wait_exit(), 0);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(run.screen().row_text(r), "") << "cleared at the end";

  // The name typed as "quiz" gives a file in capitals. Only the two confirmed lines follow the
  // header and the colour line; the refused answers leave nothing.
  EXPECT_EQ(read_file(dir.file("QUIZ.Q-A")),
            "ClearScreen\r\nChangeColor 10 0\r\n"
            "Display \"Vantrel Questionnaire Generator by the Vantrel authors, 2026|\"\r\n"
            "ChangeColor 15 1\r\nAsk 20 1\r\nIF X=\"Y\"\r\n");
}

}  // namespace
}  // namespace vantrel::testing
