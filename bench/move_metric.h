// The least bytes that take the cursor from one place to another on a
// terminal, with the moves its entry has (EntryCosts) or by writing cells on
// the way, one byte a cell whatever they hold (a drawing may write a cell
// that it puts right later).
//
// The places are the 80x25 cells and, for each row, the state a glyph in its
// last column leaves: the cursor shows in column 80, and the next glyph goes
// to column 1 of the row below without a move.
//
// A move changes the row only (line feed, up, vpa), the column only (cr,
// backspace, tabs, left and right, hpa, writing), or both to a named place
// (cup). So the least bytes are the least vertical part plus the least
// horizontal part, or a cup followed by both; the wrap after column 80 comes
// on top.
#pragma once

#include <array>
#include <vector>

#include "bench/entry_costs.h"
#include "bench/frame.h"

namespace vantrel::bench {

// Places as indexes: the cells in reading order, then the wrap state of
// each row.
inline constexpr int kCells = kFrameRows * kFrameCols;
inline constexpr int kPlaces = kCells + kFrameRows;
inline constexpr int cell_place(int row, int col) {
  return (row - 1) * kFrameCols + col - 1;
}
inline constexpr int wrap_place(int row) {
  return kCells + row - 1;
}

class MoveMetric {
 public:
  explicit MoveMetric(const EntryCosts& costs);

  // Without the wrap after column 80.
  int between_cells(int from_row, int from_col, int to_row, int to_col) const;

  // The least bytes from every place to the cell at row, col. `glyph`: a
  // glyph is written there next, so the wrap state of the row above reaches
  // it without a byte.
  std::vector<int> to(int row, int col, bool glyph) const;

  // For every cell, the least of label[place] plus the bytes from that place
  // to the cell, with a glyph written there next. A label of kNoSequence or
  // more stands for no place.
  std::vector<int> from(const std::vector<int>& label) const;

 private:
  std::array<std::array<int, kFrameRows + 1>, kFrameRows + 1> vertical_{};
  std::array<std::array<int, kFrameCols + 1>, kFrameCols + 1> horizontal_{};
  // A cup to some place, then the vertical and horizontal parts.
  std::array<std::array<int, kFrameCols + 1>, kFrameRows + 1> by_cup_{};
};

}  // namespace vantrel::bench
