/*
 * Compares the text screen that the printing calls change with a copy of the cells last written,
 * and passes the differences to a CellWriter. Printing touches only the model; send, and give_back
 * when a frame is pending, run draw, which writes cells, then the cursor's place and shape, then
 * rings the bell. The copy, the cursor place and the shape are remembered between frames to spare
 * calls. invalidate marks them unknown, so that the next full frame writes every cell again.
 */
#include "console/cell_output.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/fixed_rows.h"

namespace vantrel::console {

namespace {

constexpr std::string_view kNotice =
    "Vantrel needs a window of at least 80x25; please make this one larger.";
constexpr Attr kNoticeAttr = make_attr(7, 0);

}  // namespace

// Yellow 14 on blue 1, for example, gets the attribute 14 | 1 << 4 = 30.
ConsoleCell console_cell(Cell cell) {
  // Every glyph of the code page is in the Basic Multilingual Plane.
  return ConsoleCell{static_cast<char16_t>(cp437_to_unicode(cell.ch)),
                     console_attribute(cell.attr)};
}

CellOutput::CellOutput(std::unique_ptr<CellWriter> writer, WindowSize size)
    : writer_(std::move(writer)), size_(size) {}

void CellOutput::print(std::string_view text, bool line_end, bool fit) {
  if (fit) {
    screen_.print(text, line_end);
    return;
  }
  for (char c : text) screen_.put_byte(static_cast<std::uint8_t>(c));
  if (line_end) screen_.line_break();
}

void CellOutput::print_rows(const FixedRows& rows) {
  for (const std::string& row : rows.rows()) screen_.print(row, true);
}

// Screen rows count from 1, so a cursor row of 0 matches none and forces a move.
void CellOutput::invalidate() {
  drawn_valid_ = false;
  cursor_row_ = 0;
  shape_known_ = false;
}

void CellOutput::set_window(WindowSize size) {
  size_ = size;
  writer_->find_window();
  invalidate();
}

// Repeated draws in a small window return here without writing; draw clears the flag once the
// window is large enough.
bool CellOutput::draw_notice() {
  if (too_small_) return true;
  too_small_ = true;
  // Cut to the window's width, so that one row holds it: 40 columns show the first 40 characters.
  const std::string_view text =
      kNotice.substr(0, static_cast<std::size_t>(std::max(0, size_.cols)));
  std::array<ConsoleCell, kNotice.size()> cells;
  for (std::size_t i = 0; i < text.size(); ++i)
    cells[i] = console_cell(Cell{static_cast<std::uint8_t>(text[i]), kNoticeAttr});
  return writer_->set_cursor_shape(CursorShape::kHidden) &&
         writer_->clear_window(size_.rows, size_.cols) &&
         writer_->write_cells(0, 0, 1, static_cast<int>(text.size()), cells.data());
}

bool CellOutput::write_block(int first, int last, int left, int right) {
  std::array<ConsoleCell, kRows * kCols> cells;
  const int cols = right - left + 1;
  for (int r = first; r <= last; ++r) {
    const std::array<Cell, kCols>& want = screen_.row_cells(r);
    // The block is packed without gaps at its own width. For rows 3 to 4 and columns 10 to 14, the
    // cell at row 4, column 12 goes to index 1 * 5 + 2 = 7.
    for (int c = left; c <= right; ++c)
      cells[(r - first) * cols + (c - left)] = console_cell(want[c]);
    // The whole row may be copied although only part is written: outside left..right it already
    // equals what is shown.
    drawn_[r - 1] = want;
  }
  return writer_->write_cells(first - 1, left, last - first + 1, cols, cells.data());
}

bool CellOutput::draw() {
  if (size_.rows < kRows || size_.cols < kCols) {
    invalidate();
    return draw_notice();
  }
  too_small_ = false;
  const CursorShape shape = screen_.cursor_shape();
  const bool shape_changes = !shape_known_ || shape != shape_shown_;
  // A cursor that goes away goes before the cells change under it.
  if (shape_changes && shape == CursorShape::kHidden) {
    if (!writer_->set_cursor_shape(shape)) return false;
    shape_shown_ = shape;
    shape_known_ = true;
  }
  // Runs of changed rows, each from the first to the last changed column.
  int run_first = 0;
  int left = kCols;
  int right = -1;
  // The extra pass after the last row counts as unchanged, which writes out a run that reaches the
  // bottom.
  for (int r = 1; r <= kRows + 1; ++r) {
    int first = kCols;
    int last = -1;
    if (r <= kRows) {
      const std::array<Cell, kCols>& want = screen_.row_cells(r);
      const std::array<Cell, kCols>& shown = drawn_[r - 1];
      first = 0;
      last = kCols - 1;
      if (drawn_valid_) {
        while (first < kCols && want[first] == shown[first]) ++first;
        while (last >= first && want[last] == shown[last]) --last;
      }
    }
    // An unchanged row leaves first above last. Changes in columns 10 to 12 of row 5 and 30 to 31
    // of row 6 make one block, columns 10 to 31 of both.
    if (first <= last) {
      if (run_first == 0) run_first = r;
      left = std::min(left, first);
      right = std::max(right, last);
      continue;
    }
    if (run_first != 0 && !write_block(run_first, r - 1, left, right)) return false;
    run_first = 0;
    left = kCols;
    right = -1;
  }
  // Reached only when every block was accepted.
  drawn_valid_ = true;

  if (shape != CursorShape::kHidden) {
    const int row = screen_.row();
    const int col = std::min(screen_.col(), kCols);
    // Relies on write_cells leaving the console's cursor where it was.
    if (row != cursor_row_ || col != cursor_col_) {
      if (!writer_->move_cursor(row - 1, col - 1)) return false;
      cursor_row_ = row;
      cursor_col_ = col;
    }
  }
  // Shown only after the move, so the cursor does not appear at its old place.
  if (!shape_known_ || shape != shape_shown_) {
    if (!writer_->set_cursor_shape(shape)) return false;
    shape_shown_ = shape;
    shape_known_ = true;
  }
  if (screen_.take_bell()) writer_->ring_bell();
  return true;
}

Sent CellOutput::send(Room) {
  if (draw()) return Sent::kDone;
  invalidate();
  return Sent::kGone;
}

void CellOutput::give_back(bool send_pending, int) {
  if (send_pending && !draw()) return;
  // The shell goes on where the screen's cursor is, or below the notice.
  if (too_small_)
    writer_->move_cursor(1, 0);
  else
    writer_->move_cursor(screen_.row() - 1, std::min(screen_.col(), kCols) - 1);
  invalidate();
}

}  // namespace vantrel::console
