/*
 * Drives a fresh TextScreen in each test through printing, line breaks, cursor moves and mode
 * switches, then reads back its cells, cursor and scroll count. Rows and columns count from 1, and
 * a cell is a character byte with a colour attribute. Text that fills column 80 parks the cursor
 * in a pending wrap, and later output or a line end settles where it goes. With the label line
 * shown, text scrolls within rows 1 to 24; report mode and the whole-screen setting carry it down
 * to row 25.
 */
#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel::console {
namespace {

// Trailing blanks are cut, so an empty row compares equal to "" and expected texts need no padding
// to 80 columns. Blanks printed at the end of a row are therefore invisible to this helper.
std::string row_text(const TextScreen& s, int row) {
  std::string text;
  for (int c = 1; c <= kCols; ++c) text += static_cast<char>(s.at(row, c).ch);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// 8 + 72 = 80 characters just fit. The cursor stays on row 1 in the pending wrap, so the row
// change waits for what comes next.
TEST(TextScreenFit, TextThatFillsTheRowExactlyStaysAndLeavesThePendingWrap) {
  TextScreen s;
  s.print("Answer #", false);
  s.print(std::string(72, 'x'), false);
  EXPECT_EQ(row_text(s, 1), "Answer #" + std::string(72, 'x'));
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.col(), kPendingWrap);
}

// 8 + 73 = 81 is one too many, so the second text is moved as a whole instead of being split at
// column 80. After 73 characters on row 2 the cursor is at column 74.
TEST(TextScreenFit, TextOneTooLongMovesToTheNextRowWhole) {
  TextScreen s;
  s.print("Answer #", false);
  s.print(std::string(73, 'x'), false);
  EXPECT_EQ(row_text(s, 1), "Answer #");
  EXPECT_EQ(row_text(s, 2), std::string(73, 'x'));
  EXPECT_EQ(s.row(), 2);
  EXPECT_EQ(s.col(), 74);
}

// No row could hold 100 characters, and starting at column 1 a break first would only waste row 5.
// The text splits 80 + 20, and its line end moves from row 6 to row 7.
TEST(TextScreenFit, LongTextFromColumnOneWrapsWithoutABreakFirst) {
  TextScreen s;
  s.move_to(5, 1);
  s.print(std::string(100, 'y'), true);
  EXPECT_EQ(row_text(s, 4), "");
  EXPECT_EQ(row_text(s, 5), std::string(80, 'y'));
  EXPECT_EQ(row_text(s, 6), std::string(20, 'y'));
  EXPECT_EQ(s.row(), 7);
  EXPECT_EQ(s.col(), 1);
}

// The line end must use up the pending wrap. If the wrap and the line end each moved down, "next"
// would land on row 3.
TEST(TextScreenFit, EightyCharactersWithALineEndLeaveNoEmptyRow) {
  TextScreen s;
  s.print(std::string(80, 'z'), true);
  s.print("next", true);
  EXPECT_EQ(row_text(s, 1), std::string(80, 'z'));
  EXPECT_EQ(row_text(s, 2), "next");
}

TEST(TextScreenScroll, LineEndOnRow24ScrollsTheWindowAndKeepsRow25) {
  TextScreen s;
  s.set_function_keys(true);  // something on row 25 to keep
  s.set_color(14, 1);
  // Row 24 is printed without a line end, so the one scroll counted below comes from line_break()
  // alone.
  for (int r = 1; r <= 24; ++r) s.print("row " + std::to_string(r), r < 24);
  ASSERT_EQ(s.row(), 24);
  s.set_color(15, 4);
  s.line_break();
  EXPECT_EQ(row_text(s, 1), "row 2");
  EXPECT_EQ(row_text(s, 23), "row 24");
  EXPECT_EQ(row_text(s, 24), "");
  // The row that scrolls in takes the colours current at the break (15 on 4), not those the text
  // was printed in (14 on 1).
  EXPECT_EQ(s.at(24, 1).attr, make_attr(15, 4));
  EXPECT_EQ(row_text(s, 25).substr(0, 9), "1       2");
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.col(), 1);
  EXPECT_EQ(s.scroll_count(), 1u);
}

// Report mode replaces characters but not attributes: x and y land on cells coloured 10 on 1 by
// "ab", while z lands on an untouched cell that still has the starting 7 on 0. The current colour,
// 14 on 0, appears nowhere.
TEST(TextScreenReport, ReportTextKeepsEachCellsColours) {
  TextScreen s;
  s.set_color(10, 1);
  s.print("ab", false);
  s.set_color(14, 0);
  s.move_to(1, 1);
  s.set_report_mode(true);
  s.print("xyz", false);
  EXPECT_EQ(s.at(1, 1), (Cell{'x', make_attr(10, 1)}));
  EXPECT_EQ(s.at(1, 2), (Cell{'y', make_attr(10, 1)}));
  EXPECT_EQ(s.at(1, 3), (Cell{'z', make_attr(7, 0)}));
}

// The first break goes from row 24 to 25 without scrolling; the second, made on row 25, moves
// "bottom" up to row 24.
TEST(TextScreenScroll, FullScreenBreaksReachRow25AndScrollTheWholeScreen) {
  TextScreen s;
  s.print("top", false);
  s.set_report_mode(true);
  s.move_to(24, 1);
  s.line_break();
  EXPECT_EQ(s.row(), 25);
  s.print("bottom", false);
  s.line_break();
  EXPECT_EQ(s.row(), 25);
  EXPECT_EQ(row_text(s, 24), "bottom");
  EXPECT_EQ(row_text(s, 25), "");
}

TEST(TextScreenScroll, TheWholeScreenHasNoLabelLineAndScrollsFromRow25) {
  // The player's caller screen: 25 rows of text fill it without a scroll,
  // the 26th scrolls all of it, in the colours of the text.
  TextScreen s;
  s.set_whole_screen(true);
  s.set_color(14, 1);
  for (int r = 1; r <= kRows; ++r) s.print("row " + std::to_string(r), r < kRows);
  EXPECT_EQ(s.scroll_count(), 0u);
  EXPECT_EQ(row_text(s, 1), "row 1");
  EXPECT_EQ(row_text(s, 25), "row 25");
  EXPECT_EQ(s.at(25, 1), (Cell{'r', make_attr(14, 1)}));
  // Row 25 is an ordinary cursor row here, whereas move_to() refuses it while the label line is
  // shown.
  EXPECT_TRUE(s.move_to(25, 80));
  s.line_break();
  EXPECT_EQ(s.scroll_count(), 1u);
  EXPECT_EQ(row_text(s, 1), "row 2");
  EXPECT_EQ(row_text(s, 24), "row 25");
  EXPECT_EQ(row_text(s, 25), "");
  EXPECT_EQ(s.row(), 25);
}

// Foreground 20 is 16 + 4, which sets the attribute's top bit. With bright backgrounds on, that
// bit adds 8 to the background: 1 becomes 9. Foreground 4 leaves it clear, so 1 stays 1.
TEST(TextScreenColour, BrightBackgroundsReadTheTopBitAsTheBackgroundsBrightHalf) {
  EXPECT_EQ(shown_bg(make_attr(20, 1), false), 1) << "blink stays blink";
  EXPECT_EQ(shown_bg(make_attr(20, 1), true), 9);
  EXPECT_EQ(shown_bg(make_attr(4, 1), true), 1);
  TextScreen s;
  EXPECT_FALSE(s.bright_backgrounds());
  s.set_bright_backgrounds(true);
  EXPECT_TRUE(s.bright_backgrounds());
}

TEST(TextScreenColour, ClearTakesTheCurrentColoursEverywhere) {
  TextScreen s;
  s.set_color(10, 1);
  s.print("text", false);
  s.set_color(14, 0);
  EXPECT_EQ(s.at(1, 1).attr, make_attr(10, 1)) << "colour setting alone changes no cell";
  s.clear();
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) ASSERT_EQ(s.at(r, c), (Cell{' ', make_attr(14, 0)}));
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.col(), 1);
}

// make_attr() folds values: background 9 becomes 9 - 8 = 1, and foreground 30 becomes 14 with
// blink. set_color() refuses 32 and 16 outright, and a refused call leaves the attribute at 7 on
// 0.
TEST(TextScreenColour, AttributeFoldsBrightBackgroundsAndBlink) {
  EXPECT_EQ(attr_bg(make_attr(7, 9)), 1);
  EXPECT_EQ(attr_fg(make_attr(30, 0)), 14);
  EXPECT_TRUE(attr_blink(make_attr(30, 0)));
  EXPECT_FALSE(attr_blink(make_attr(15, 0)));
  TextScreen s;
  EXPECT_FALSE(s.set_color(32, 0));
  EXPECT_FALSE(s.set_color(7, 16));
  EXPECT_FALSE(s.move_to(26, 1));
  EXPECT_EQ(s.attr(), make_attr(7, 0));
}

TEST(TextScreenFunctions, ControlBytesActAsScreenFunctions) {
  TextScreen s;
  s.print("ab\tc", false);  // tab to column 9
  EXPECT_EQ(row_text(s, 1), "ab      c");
  s.print("\x07", false);
  // Taking the bell clears it, so one bell byte is reported once.
  EXPECT_TRUE(s.take_bell());
  EXPECT_FALSE(s.take_bell());
  s.move_to(3, 5);
  s.print("\x1e\x1e\x1d", false);  // up, up, left
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.col(), 4);
  s.print("\x1e", false);  // up on row 1 stays
  EXPECT_EQ(s.row(), 1);
  s.move_to(24, 80);
  s.print("\x1c\x1f", false);  // right on the last column of row 24, down on row 24: stay
  EXPECT_EQ(s.row(), 24);
  s.print("\x0b", false);
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.col(), 1);
  s.print(std::string("\x01\x7f\xdb", 3), false);  // glyphs, not functions
  EXPECT_EQ(s.at(1, 1).ch, 1);
  EXPECT_EQ(s.at(1, 2).ch, 127);
  EXPECT_EQ(s.at(1, 3).ch, 0xDB);
}

// The tab first resolves the pending wrap to row 2, column 1, and then advances to the next stop,
// column 9.
TEST(TextScreenFunctions, TabFromThePendingWrapWritesOnTheNextRow) {
  TextScreen s;
  s.print(std::string(80, 'x'), false);
  s.print("\t", false);
  EXPECT_EQ(s.row(), 2);
  EXPECT_EQ(s.col(), 9);
}

// Ten fields of 8 columns fill the 80, so "10" starts at column 73. While they are shown, row 25
// is closed to the cursor and clear() leaves the labels in place.
TEST(TextScreenLabels, LabelLineShowsTenFieldsAndSurvivesAClear) {
  TextScreen s;
  s.set_function_keys(true);
  EXPECT_EQ(row_text(s, 25),
            "1       2       3       4       5       6       7       8       9       10");
  EXPECT_FALSE(s.move_to(25, 1));
  s.clear();
  EXPECT_EQ(row_text(s, 25).substr(0, 1), "1");
  s.set_function_keys(false);
  EXPECT_EQ(row_text(s, 25), "");
}

}  // namespace
}  // namespace vantrel::console
