#include "bench/moved_rows_bound.h"

#include <algorithm>
#include <array>

#include "tests/support/vterm_screen.h"

namespace vantrel::bench {

namespace {

bool is_blank(char32_t ch) {
  return ch == U' ';
}

// The cells of new row `row` as a row of the old frame shows them.
struct RowSource {
  const Frame* old = nullptr;  // nullptr: a blank row
  int old_row = 0;
  int blank_bg = 0;
};

// erase_in_colour: the terminal erases in the current background (bce);
// without it a row brought in blank shows the terminal's own background,
// which no cell wants.
bool changed(const Frame& frame, int row, int col, const RowSource& src, bool erase_in_colour) {
  const FrameCell& want = frame.at(row, col);
  if (!src.old) return !(erase_in_colour && is_blank(want.ch) && want.bg == src.blank_bg);
  return !looks_same(src.old->at(src.old_row, col), want);
}

// The colours in force, as far as the cells written so far need them. A
// blank needs only its background: a change of colours made for one could
// have set any foreground, so the next glyph on that background needs none.
struct Pen {
  bool set = false;
  int fg = 0, bg = 0;
  bool blink = false;
  bool fg_free = false;

  // The bytes of a change of colours before `cell`; the frame's first is free.
  std::size_t take(const FrameCell& cell) {
    const bool blank = is_blank(cell.ch);
    const bool first = !set;
    if (first || cell.bg != bg) {
      set = true;
      fg = cell.fg, bg = cell.bg, blink = cell.blink, fg_free = blank;
      return first ? 0 : 4;
    }
    if (blank || (fg == cell.fg && blink == cell.blink)) {
      fg_free = fg_free && blank;
      return 0;
    }
    fg = cell.fg, blink = cell.blink;
    const bool was_free = fg_free;
    fg_free = false;
    return was_free ? 0 : 4;
  }
};

// Equal for REP: a blank shows only its background.
bool repeats(const FrameCell& a, const FrameCell& b) {
  return is_blank(a.ch) ? is_blank(b.ch) && a.bg == b.bg : a == b;
}

std::size_t glyph_bytes(char32_t ch) {
  return testing::utf8(ch).size();
}

// The cost of the glyphs and the moves of one row, with colour changes
// between its own glyphs; what the row hands on is left to the caller.
// free_col: where the cursor already stands in this row (0: elsewhere).
// Where blanks_written, a changed blank is written like a glyph of one byte;
// otherwise an erase makes it, counted over the frame.
std::size_t row_cost(const Frame& frame, int row, const RowSource& src, bool repeat, int free_col,
                     bool blanks_written) {
  auto is_changed = [&](int c) { return changed(frame, row, c, src, !blanks_written); };
  std::size_t cost = 0;
  Pen pen;
  for (int c = 1; c <= kFrameCols;) {
    if (!is_changed(c)) {
      ++c;
      continue;
    }
    if (c > 1 && c != free_col) cost += 1;  // a move to the run
    for (; c <= kFrameCols && is_changed(c);) {
      const FrameCell& cell = frame.at(row, c);
      if (is_blank(cell.ch) && !blanks_written) {
        ++c;
        continue;
      }
      cost += pen.take(cell);
      int k = 1;
      while (c + k <= kFrameCols && is_changed(c + k) && repeats(frame.at(row, c + k), cell)) ++k;
      const std::size_t each = glyph_bytes(cell.ch);
      cost += repeat ? std::min(each * k, each + 4) : each * k;
      c += k;
    }
  }
  return cost;
}

}  // namespace

std::size_t MovedRowsBound::count(const Frame& frame) {
  // The cheapest source for each new row from each old row, and from blank
  // rows of each background.
  // The cursor the previous frame left visible stands where a run may start.
  const bool cursor_known = have_previous_ && previous_.cursor != FrameCursor::kHidden;
  auto free_col = [&](int row) {
    return cursor_known && previous_.cursor_row == row ? previous_.cursor_col : 0;
  };
  std::array<std::size_t, kFrameRows + 1> blank_cost{};
  for (int r = 1; r <= kFrameRows; ++r) {
    blank_cost[r] = SIZE_MAX;
    for (int bg = 0; bg < 8; ++bg) {
      const RowSource src{nullptr, 0, bg};
      const std::size_t cost = row_cost(frame, r, src, repeat_, free_col(r), !erase_in_colour_);
      blank_cost[r] = std::min(blank_cost[r], cost);
    }
  }
  // best[i][j]: new rows 1..i placed, old rows 1..j used up.
  const int old_rows = have_previous_ ? kFrameRows : 0;
  std::array<std::array<std::size_t, kFrameRows + 1>, kFrameRows + 1> best{};
  for (int i = 0; i <= kFrameRows; ++i) {
    for (int j = 0; j <= old_rows; ++j) {
      if (i == 0) {
        best[i][j] = 0;  // old rows skipped
        continue;
      }
      best[i][j] = best[i - 1][j] + blank_cost[i];
      if (j > 0) {
        const std::size_t take =
            best[i - 1][j - 1] + row_cost(frame, i, RowSource{&previous_, j, 0}, repeat_,
                                          free_col(i), !erase_in_colour_);
        best[i][j] = std::min({best[i][j], best[i][j - 1], take});
      }
    }
  }
  // Over the frame, only what no choice of rows changes: the cursor's
  // visibility and the bell. What does depend on the rows taken (a colour
  // carried from row to row, the backgrounds of changed blanks, a run at
  // column 1 that goes on from column 80 above, the cursor's place after
  // the last change) is left out: the alignment minimises the rows' own
  // costs, and another alignment could need less of it.
  std::size_t total = best[kFrameRows][old_rows];
  const bool visible = frame.cursor != FrameCursor::kHidden;
  if (visible != visible_) total += 6;
  visible_ = visible;
  if (frame.bell) total += 1;
  previous_ = frame;
  have_previous_ = true;
  return total;
}

}  // namespace vantrel::bench
