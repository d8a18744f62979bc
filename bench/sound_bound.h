// The bound: fewer bytes than any drawing can bring a terminal from one
// frame to the next with, in any order, counted rather than written. What a
// drawing may send is what the terminal's entry has (EntryCosts): glyphs,
// REP where the entry has rep, its cursor moves, SGR, erases, scrolls in a
// region or of the whole screen, lines and characters inserted and deleted,
// the cursor hidden or shown, the bell. Per frame the bound adds:
//
// - the glyphs: rows may be taken from any old row (in order, none twice) or
//   be erased, and a row may have characters inserted or deleted first (each
//   at the bytes of its sequence); then each cell that looks otherwise is
//   written at its UTF-8 bytes, a run of one glyph at its bytes and those of
//   the REP after it where that is less; a blank costs nothing where an
//   erase can make it (bce), 1 byte otherwise;
// - the moves: the cells written form chains; a drawing enters each chain
//   once at least, from the end of a chain or from where the cursor was, and
//   ends where the cursor shows. The least such pairing of chain ends to
//   chain starts, each pair at the least bytes of any move between the two
//   places (MoveMetric), is a bound on the moves (a drawing that leaves a
//   chain and comes back to it only adds pairs). Since the rows taken decide
//   the chains, the pairing is priced through prices on every place (an
//   assignment's proof, extended), which lets the row alignment count it
//   for every choice of rows at once;
// - the colours: every colour of a glyph (or background of a blank) that no
//   cell of the old frame shows has to be set once, except the one already
//   set, at the least bytes of an SGR that lands on it (ESC [ m, 3 bytes,
//   for the terminal's defaults);
// - 6 bytes for each change of the cursor's visibility, 1 for a bell.
//
// With hide/show: 12 bytes more for a frame that starts and ends with the
// cursor shown and whose changed cells no drawing can write without an
// escape or a line feed (they are in more than the cursor's row, or in more
// than one colour), since the program hides the cursor while it draws such
// cells.
//
// The scrolls, inserts and deletes of lines cost nothing here. One that
// moves the cursor (a region set or reset homes it, an insert or delete of
// lines goes to column 1) costs at least the move it makes.
//
// Taken as given, of any drawing: it writes no cell that a scroll or an
// insert or delete of lines or characters then moves; it does not go back
// to a place it saved (sc, rc), repeat a glyph it has not just written (REP
// as the entry has it, the glyph first: ECMA-48 leaves a REP after a control
// sequence undefined), or reset the terminal (rs1, rs2).
#pragma once

#include <cstddef>

#include "bench/entry_costs.h"
#include "bench/frame.h"
#include "bench/move_metric.h"

namespace vantrel::bench {

struct FrameBound {
  std::size_t bare = 0;
  std::size_t with_hide_show = 0;
};

class SoundBound {
 public:
  explicit SoundBound(const EntryCosts& costs) : costs_(costs), metric_(costs) {}

  // The bound for frame, drawn after the frames counted before.
  FrameBound count(const Frame& frame);

 private:
  EntryCosts costs_;
  MoveMetric metric_;
  bool have_previous_ = false;
  Frame previous_;
  bool visible_ = true;  // a terminal starts with its cursor shown
};

}  // namespace vantrel::bench
