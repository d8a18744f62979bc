// A bound that no drawing in reading order can go below, counted rather
// than written: each frame is reached from the previous one with rows taken
// from any old row for free (a scroll, or lines inserted and deleted: in
// order, none used twice) or from a blank row, and then every remaining
// change at the least it could cost:
// - a changed glyph its UTF-8 bytes; with REP, a run of k equal glyphs at
//   most one glyph's bytes and 4 (ESC [ n b);
// - changed blanks nothing, an erase makes them; where the terminal erases
//   in its own background (no bce), a blank in any colour is written, 1 byte
//   like a glyph, and rows brought in by a scroll come in that background,
//   which no cell wants;
// - 1 byte of cursor move before each run of changed cells that does not go
//   on from the previous run, or where the previous frame left the cursor
//   (nothing for a run at column 1: it may go on from column 80 above);
// - 4 bytes for each change of colours between a row's changed glyphs, as
//   they come in reading order (a drawing that skips over cells to come back
//   for them in other colours is not counted); 6 for each change of the
//   cursor's visibility; 1 per bell.
// The rows are aligned by dynamic programming over each row's own cost.
// What depends on the rows taken but is no row's own (a colour carried from
// row to row, the backgrounds of changed blanks, a run at column 1 going on
// from column 80, the cursor's place at the end) is not counted: another
// alignment could need less of it.
#pragma once

#include <cstddef>

#include "bench/frame.h"

namespace vantrel::bench {

class MovedRowsBound {
 public:
  // repeat: the terminal has REP; erase_in_colour: it erases in the current
  // background (bce).
  explicit MovedRowsBound(bool repeat, bool erase_in_colour = true)
      : repeat_(repeat), erase_in_colour_(erase_in_colour) {}

  // The least bytes that bring the terminal from the previous frame to frame.
  std::size_t count(const Frame& frame);

 private:
  bool repeat_;
  bool erase_in_colour_;
  bool have_previous_ = false;
  Frame previous_;
  bool visible_ = true;  // a terminal starts with its cursor shown
};

}  // namespace vantrel::bench
