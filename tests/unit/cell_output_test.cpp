/*
 * Tests the frames that CellOutput sends to a console that takes blocks of cells. A test draws
 * through print, move_cursor or edit_screen, which changes only the screen in memory; send then
 * passes the difference from the last frame to a CellWriter. Here that is a fake that stores the
 * cells and logs the calls, so a test can check both what is shown and how little was written.
 * Drawing counts rows and columns from 1, the console from 0, so most expected places are one less
 * than those drawn to.
 */
#include "console/cell_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vantrel::console {
namespace {

// A console that keeps its cells and records what was asked of it.
class FakeConsole final : public CellWriter {
 public:
  struct Write {
    int row, col, rows, cols;
  };

  // Cells begin as NUL with attribute 0, which no frame should produce, so a cell that was never
  // written can be told from a blank one.
  explicit FakeConsole(int rows = 25, int cols = 80)
      : rows_(rows), cols_(cols), cells_(rows * cols, ConsoleCell{u'\0', 0}) {}

  void find_window() override { ++windows_found; }
  bool write_cells(int row, int col, int rows, int cols, const ConsoleCell* cells) override {
    // A refused write leaves no trace: neither the log nor the cells change. The other calls below
    // do their work and only report the failure.
    if (refuse) return false;
    EXPECT_GE(row, 0);
    // The bounds are checked on every write of every test, before the loop below would index
    // outside the cells.
    EXPECT_LE(row + rows, rows_);
    EXPECT_GE(col, 0);
    EXPECT_LE(col + cols, cols_);
    writes.push_back({row, col, rows, cols});
    // The source block is packed, cols cells to a row, while the target has the full width cols_.
    // Both strides are needed once a block is narrower than the screen.
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) cells_[(row + r) * cols_ + col + c] = cells[r * cols + c];
    return true;
  }
  // Not entered in writes, so a test can count the clearing and the blocks written after it apart.
  bool clear_window(int rows, int cols) override {
    ++clears;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) cells_[r * cols_ + c] = ConsoleCell{u' ', 0x07};
    return !refuse;
  }
  bool move_cursor(int row, int col) override {
    cursor_row = row;
    cursor_col = col;
    ++cursor_moves;
    return !refuse;
  }
  bool set_cursor_shape(CursorShape s) override {
    shape = s;
    ++shape_changes;
    return !refuse;
  }
  void ring_bell() override { ++bells; }

  ConsoleCell at(int row, int col) const { return cells_[row * cols_ + col]; }
  // cols lets a test read only the part inside a window narrower than the fake, whose own width
  // does not change.
  std::u16string row_text(int row, int cols = 80) const {
    std::u16string text;
    for (int c = 0; c < cols; ++c) text += at(row, c).ch;
    return text;
  }

  std::vector<Write> writes;
  int clears = 0;
  // -1 is no valid place, so a cursor that was never moved cannot pass for one at the top left.
  int cursor_row = -1, cursor_col = -1, cursor_moves = 0;
  CursorShape shape = CursorShape::kUnderline;
  int shape_changes = 0;
  int bells = 0;
  int windows_found = 0;
  bool refuse = false;

 private:
  int rows_, cols_;
  std::vector<ConsoleCell> cells_;
};

class CellOutputTest : public ::testing::Test {
 protected:
  CellOutputTest() {
    auto fake = std::make_unique<FakeConsole>();
    // Taken before the move, as fake is null afterwards. out_ owns the console, so this pointer is
    // good only as long as out_ lives.
    console_ = fake.get();
    out_ = std::make_unique<CellOutput>(std::move(fake), WindowSize{25, 80});
  }
  // Sends a frame and forgets what the console was asked so far.
  void send_and_forget() {
    // An ASSERT in a helper leaves only the helper: after a failure here the test goes on, with
    // the logs not cleared.
    ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
    console_->writes.clear();
    // The cells, the shape and the counts of clears, bells and windows found stay as they are;
    // only the logs of writes, cursor moves and shape changes start again.
    console_->cursor_moves = console_->shape_changes = 0;
  }

  FakeConsole* console_;
  std::unique_ptr<CellOutput> out_;
};

TEST_F(CellOutputTest, FirstFrameWritesEveryCellAndBlanksAsBlanks) {
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  ASSERT_EQ(console_->writes.size(), 1u) << "the whole screen is one block";
  EXPECT_EQ(console_->writes[0].rows, 25);
  EXPECT_EQ(console_->writes[0].cols, 80);
  for (int r = 0; r < 25; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    for (int c = 0; c < 80; ++c) {
      // Blank cells have to reach the console as spaces. The fake began with NULs, so this also
      // shows that every cell was written.
      EXPECT_EQ(console_->at(r, c).ch, u' ') << "column " << c;  // never NUL
      EXPECT_EQ(console_->at(r, c).attr, 0x07);
    }
  }
  // The fake starts with an underline, so hidden must have been asked for by the first frame.
  EXPECT_EQ(console_->shape, CursorShape::kHidden);
}

TEST_F(CellOutputTest, OnlyTheChangedSpanOfAChangedRowIsWritten) {
  send_and_forget();
  out_->move_cursor(3, 5);
  out_->print("Hi", false, true);
  out_->move_cursor(3, 10);
  out_->print("!", false, true);
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  ASSERT_EQ(console_->writes.size(), 1u);
  EXPECT_EQ(console_->writes[0].row, 2);
  EXPECT_EQ(console_->writes[0].col, 4);
  EXPECT_EQ(console_->writes[0].rows, 1);
  // Columns 5 to 10 make six cells. One span is kept for a row, so the unchanged cells between the
  // two changes go out again.
  EXPECT_EQ(console_->writes[0].cols, 6);  // from H to !, the blanks between written again
  EXPECT_EQ(console_->row_text(2).substr(0, 10), u"    Hi   !");
  console_->writes.clear();
  // A second send with nothing drawn in between shows that the first one recorded what it had
  // written.
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  EXPECT_TRUE(console_->writes.empty()) << "a frame with no change wrote cells";
}

TEST_F(CellOutputTest, AdjacentChangedRowsAreOneBlockAndRowsApartAreTwo) {
  send_and_forget();
  out_->move_cursor(5, 10);
  out_->print("a", false, true);
  out_->move_cursor(6, 20);
  out_->print("b", false, true);
  out_->move_cursor(9, 3);
  out_->print("c", false, true);
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  ASSERT_EQ(console_->writes.size(), 2u);
  // Rows 5 and 6 from the first to the last column changed in either.
  EXPECT_EQ(console_->writes[0].row, 4);
  EXPECT_EQ(console_->writes[0].rows, 2);
  // Changes in columns 10 and 20 make one block from index 9, 20 - 10 + 1 = 11 cells wide, for
  // both rows. Rows 7 and 8 are unchanged, so row 9 starts a block of its own.
  EXPECT_EQ(console_->writes[0].col, 9);
  EXPECT_EQ(console_->writes[0].cols, 11);
  EXPECT_EQ(console_->writes[1].row, 8);
  EXPECT_EQ(console_->writes[1].rows, 1);
  EXPECT_EQ(console_->writes[1].col, 2);
  EXPECT_EQ(console_->writes[1].cols, 1);
  EXPECT_EQ(console_->at(4, 9).ch, u'a');
  EXPECT_EQ(console_->at(5, 19).ch, u'b');
  EXPECT_EQ(console_->at(8, 2).ch, u'c');
}

TEST_F(CellOutputTest, ColoursKeepThePaletteNumbersAndDropBlink) {
  struct ColourCase {
    int fg, bg;
    std::uint16_t attr;
  } cases[] = {
      {1, 0, 0x01},   // blue is the console's blue: no swap of red and blue
      {4, 0, 0x04},   // red
      {6, 0, 0x06},   // brown
      {14, 1, 0x1E},  // yellow on blue
      {15, 4, 0x4F},  // bright white on red
      {7, 7, 0x77},   // the highest background
      {20, 2, 0x24},  // red, blinking: a console has no blink
  };
  int col = 1;
  for (const ColourCase& c : cases) {
    ASSERT_TRUE(out_->set_color(c.fg, c.bg));
    out_->move_cursor(1, col++);
    out_->print("X", false, true);
  }
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE("colours " + std::to_string(cases[i].fg) + " on " + std::to_string(cases[i].bg));
    EXPECT_EQ(console_->at(0, i).attr, cases[i].attr);
  }
}

TEST_F(CellOutputTest, GlyphsAsTheirUnicodeCharactersAndNulAsABlank) {
  // The bytes are put into cells directly, so that values such as 0x00 and 0x01 are taken as
  // glyphs and do not pass through print.
  TextScreen& screen = *out_->edit_screen();
  const std::pair<std::uint8_t, char16_t> glyphs[] = {
      {0x00, u' '},      {0xFF, u' '},      {0x01, u'\u263A'}, {0x15, u'\u00A7'},
      {0xB0, u'\u2591'}, {0xC9, u'\u2554'}, {0xDB, u'\u2588'}, {'A', u'A'},
  };
  for (int i = 0; i < static_cast<int>(std::size(glyphs)); ++i)
    screen.set_cell(5, i + 1, Cell{glyphs[i].first, make_attr(15, 1)});
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  for (int i = 0; i < static_cast<int>(std::size(glyphs)); ++i) {
    SCOPED_TRACE("byte " + std::to_string(glyphs[i].first));
    EXPECT_EQ(console_->at(4, i).ch, glyphs[i].second);
    EXPECT_EQ(console_->at(4, i).attr, 0x1F);
  }
}

TEST_F(CellOutputTest, CursorShapesAndPlace) {
  send_and_forget();
  TextScreen& screen = *out_->edit_screen();
  out_->move_cursor(10, 20);
  screen.set_cursor_shape(CursorShape::kUnderline);
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  EXPECT_EQ(console_->shape, CursorShape::kUnderline);
  EXPECT_EQ(console_->cursor_row, 9);
  EXPECT_EQ(console_->cursor_col, 19);

  // This frame may still send something; the one after it must not set the shape or move the
  // cursor again.
  send_and_forget();
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  EXPECT_EQ(console_->shape_changes, 0) << "an unchanged shape was set again";
  EXPECT_EQ(console_->cursor_moves, 0) << "an unmoved cursor was moved again";

  screen.set_cursor_shape(CursorShape::kBlock);  // insert mode
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  EXPECT_EQ(console_->shape, CursorShape::kBlock);

  screen.set_cursor_shape(CursorShape::kHidden);
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  EXPECT_EQ(console_->shape, CursorShape::kHidden);
}

TEST_F(CellOutputTest, CursorAfterAGlyphInTheLastColumnStaysOnTheScreen) {
  TextScreen& screen = *out_->edit_screen();
  out_->move_cursor(2, 80);
  // The screen's cursor is now one past the edge, which would be index 80 on the console; it must
  // be held at 79, the last column.
  out_->print("Z", false, true);  // pending wrap: column 81
  screen.set_cursor_shape(CursorShape::kUnderline);
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  EXPECT_EQ(console_->cursor_col, 79);
}

TEST_F(CellOutputTest, TooSmallWindowGetsTheNoticeUntilItIsLargeEnough) {
  send_and_forget();
  out_->set_window(WindowSize{20, 40});
  // The count is not cleared by send_and_forget, so 1 also shows that neither the constructor nor
  // the first frame looked for the window.
  EXPECT_EQ(console_->windows_found, 1);
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  EXPECT_EQ(console_->clears, 1);
  ASSERT_EQ(console_->writes.size(), 1u);
  EXPECT_EQ(console_->writes[0].cols, 40) << "the notice is cut to the window's width";
  // The 40 characters expected fill the window exactly, so text beyond them would be cut.
  EXPECT_EQ(console_->row_text(0, 40), u"Vantrel needs a window of at least 80x25");
  EXPECT_EQ(console_->shape, CursorShape::kHidden);

  // Further frames leave the notice alone.
  out_->print("more", true, true);
  // The text printed above goes to the screen in memory only and must not disturb the notice.
  console_->writes.clear();
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  EXPECT_TRUE(console_->writes.empty());
  EXPECT_EQ(console_->clears, 1);

  // Large enough again: the whole screen is drawn again.
  out_->set_window(WindowSize{30, 100});
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  ASSERT_EQ(console_->writes.size(), 1u);
  // The notice has overwritten what the console showed, so a difference would not be enough. The
  // window is 30 rows high, but the block is still the screen's 25.
  EXPECT_EQ(console_->writes[0].rows, 25);
}

TEST_F(CellOutputTest, GiveBackLeavesTheCursorWhereTheScreensIs) {
  out_->move_cursor(12, 7);
  // No frame was sent before this call, so the full block of 25 rows must come from give_back
  // itself.
  out_->give_back(true, 0);
  EXPECT_EQ(console_->cursor_row, 11);
  EXPECT_EQ(console_->cursor_col, 6);
  ASSERT_EQ(console_->writes.size(), 1u) << "the last frame went out first";
  EXPECT_EQ(console_->writes[0].rows, 25);
}

TEST_F(CellOutputTest, GiveBackBelowTheNoticeInATooSmallWindow) {
  out_->set_window(WindowSize{10, 80});
  out_->give_back(true, 0);
  // The notice is on the top row, so the cursor goes to the start of the second and does not
  // overwrite it.
  EXPECT_EQ(console_->cursor_row, 1);
  EXPECT_EQ(console_->cursor_col, 0);
}

TEST_F(CellOutputTest, AConsoleThatRefusesIsGoneAndIsDrawnWholeAgain) {
  send_and_forget();
  out_->print("x", false, true);
  console_->refuse = true;
  EXPECT_EQ(out_->send(Room::kUnknown), Sent::kGone);
  console_->refuse = false;
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  ASSERT_EQ(console_->writes.size(), 1u);
  // Only one cell had changed, yet 25 rows are written: after a refusal it is not known what the
  // console shows, so the earlier frame can no longer serve as the base for a difference.
  EXPECT_EQ(console_->writes[0].rows, 25);
}

TEST_F(CellOutputTest, TheBellRingsOncePerRing) {
  out_->edit_screen()->ring_bell();
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  // The second frame shows that the request is used up by the first and does not ring again.
  ASSERT_EQ(out_->send(Room::kUnknown), Sent::kDone);
  EXPECT_EQ(console_->bells, 1);
}

}  // namespace
}  // namespace vantrel::console
