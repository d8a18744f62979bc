/*
 * Turns a frame into terminal bytes by comparing it with a model of what the terminal shows, and
 * updates that model with each byte sequence it chooses. A frame is drawn on a copy of the model,
 * and where clearing is allowed a second copy is erased first; the shorter output wins and its
 * copy becomes the state. Only then are the cursor's place, shape and visibility settled. The
 * model holds only if every result is sent, whole and in order.
 */
#include "bench/changed_cells.h"

#include <initializer_list>
#include <map>

#include "bench/sequences.h"
#include "tests/support/vterm_screen.h"

namespace vantrel::bench {

namespace {

// Rows and columns count from 1, the array from 0: row 2, column 1 gives kFrameCols.
int index(int row, int col) {
  return (row - 1) * kFrameCols + col - 1;
}

bool is_blank(char32_t ch) {
  return ch == U' ';
}

// The first of equally short candidates wins; the list must not be empty.
std::string shortest(std::initializer_list<std::string> candidates) {
  const std::string* best = candidates.begin();
  for (const std::string& c : candidates)
    if (c.size() < best->size()) best = &c;
  return *best;
}

std::string repeated(int n, char c) {
  return std::string(static_cast<std::size_t>(n), c);
}

std::string sgr(const std::string& params) {
  return std::string(kCsi) + params + 'm';
}

void add_param(std::string& params, const std::string& p) {
  if (!params.empty()) params += ';';
  params += p;
}

}  // namespace

// A blank needs only its background to match, so the pen may keep a foreground and blink that do
// not fit it.
void ChangedCells::set_pen(State& st, const FrameCell& want, std::string& out) const {
  const Pen& p = st.pen;
  const bool blank = is_blank(want.ch);
  if (p.known && p.bg == want.bg && (blank || (p.fg == want.fg && p.blink == want.blink))) return;
  // From a reset: 0, the foreground (not for a blank), the background, blink.
  std::string reset = "0";
  if (!blank) add_param(reset, foreground(want.fg));
  add_param(reset, background(want.bg));
  if (!blank && want.blink) add_param(reset, "5");
  // From the pen in force: only what differs.
  std::string delta;
  if (p.known) {
    if (!blank && p.fg != want.fg) add_param(delta, foreground(want.fg));
    if (p.bg != want.bg) add_param(delta, background(want.bg));
    if (!blank && p.blink != want.blink) add_param(delta, want.blink ? "5" : "25");
  }
  Pen next = p;
  // The delta is never empty here: a known pen that fits has returned above. That matters, as an
  // SGR without parameters is a reset.
  if (p.known && delta.size() <= reset.size()) {
    out += sgr(delta);
    // After a delta for a blank the terminal still has its old foreground and blink, so the model
    // keeps them too.
    if (!blank) next.fg = want.fg, next.blink = want.blink;
    next.bg = want.bg;
  } else {
    out += sgr(reset);
    next = Pen{true, blank ? -1 : want.fg, want.bg, !blank && want.blink};
  }
  st.pen = next;
}

std::string ChangedCells::horizontal(const State& st, const Frame& frame, int row, int col, int dr,
                                     bool before_glyph) const {
  const int from = st.col;
  if (col == from) {
    // A glyph in column 80 would wrap first: a move on the spot stops that.
    return st.pending_wrap && before_glyph && dr == 0 ? csi_count(1, 'C') : "";
  }
  // One byte, and no move to another column can be shorter.
  if (col == 1) return "\r";
  const std::string absolute = csi_count(col, 'G');
  const std::string from_start = "\r" + csi_count(col - 1, 'C');
  if (col < from)
    return shortest({absolute, from_start, repeated(from - col, '\b'), csi_count(from - col, 'D')});
  std::string best = shortest({absolute, from_start, csi_count(col - from, 'C')});
  // Writing again what already stands there, if the pen draws it so.
  if (dr == 0 && !st.pending_wrap) {
    // Gives up at the first cell that is unknown, looks different or needs another pen. Three
    // ASCII cells cost three bytes where ESC [ 3 C costs four; other glyphs count with all their
    // UTF-8 bytes.
    std::string over;
    const Pen& p = st.pen;
    for (int c = from; c < col; ++c) {
      const int i = index(row, c);
      const FrameCell& want = frame.at(row, c);
      const bool pen_fits = p.known && p.bg == want.bg &&
                            (is_blank(want.ch) || (p.fg == want.fg && p.blink == want.blink));
      if (!st.known[i] || !looks_same(st.cells[i], want) || !pen_fits) return best;
      over += testing::utf8(want.ch);
    }
    if (over.size() < best.size()) best = over;
  }
  return best;
}

void ChangedCells::move(State& st, const Frame& frame, int row, int col, bool before_glyph,
                        std::string& out) const {
  // With the row unknown, only this absolute position can be relied on.
  std::string best = cursor_position(row, col);
  if (st.row != 0) {
    if (!st.pending_wrap && row == st.row && col == st.col) return;
    // Where a glyph in column 80 left it, the terminal shows the cursor.
    if (!before_glyph && st.pending_wrap && row == st.row && col == kFrameCols) return;
    // The vertical part is taken to keep the column, line feeds included, since horizontal()
    // reckons from st.col.
    const int dr = row - st.row;
    std::string vertical;
    if (dr > 0)
      vertical = shortest({repeated(dr, '\n'), csi_count(dr, 'B'), csi_count(row, 'd')});
    else if (dr < 0) {
      std::string up;
      for (int i = 0; i < -dr; ++i) up += kReverseIndex;
      vertical = shortest({up, csi_count(-dr, 'A'), csi_count(row, 'd')});
    }
    const std::string relative = vertical + horizontal(st, frame, row, col, dr, before_glyph);
    if (relative.size() < best.size()) best = relative;
  }
  out += best;
  st.row = row;
  st.col = col;
  st.pending_wrap = false;
}

void ChangedCells::draw_cells(State& st, const Frame& frame, std::string& out) const {
  for (int r = 1; r <= kFrameRows; ++r) {
    for (int c = 1; c <= kFrameCols; ++c) {
      const int i = index(r, c);
      const FrameCell& want = frame.at(r, c);
      if (st.known[i] && looks_same(st.cells[i], want)) continue;
      // Not on the bottom row, where a wrap would scroll the screen.
      if (st.pending_wrap && st.row < kFrameRows && r == st.row + 1 && c == 1) {
        st.row = r;  // the glyph wraps there by itself
        st.col = 1;
        st.pending_wrap = false;
      } else {
        move(st, frame, r, c, true, out);
      }
      // Set after the move, which may rewrite cells on its way with the pen still in force.
      set_pen(st, want, out);
      out += testing::utf8(want.ch);
      st.cells[i] = want;
      st.known[i] = true;
      if (c < kFrameCols)
        st.col = c + 1;
      else
        st.pending_wrap = true;
    }
  }
}

void ChangedCells::erase_screen(State& st, const Frame& frame, std::string& out) const {
  // In the background most blanks of the frame have.
  std::map<int, int> blanks;
  for (const FrameCell& cell : frame.cells)
    if (is_blank(cell.ch)) ++blanks[cell.bg];
  // The map runs in ascending order and the comparison is strict, so a tie goes to the lowest
  // colour number; without blanks it stays 0.
  int bg = 0, most = -1;
  for (const auto& [b, n] : blanks)
    if (n > most) bg = b, most = n;
  FrameCell blank;
  blank.bg = bg;
  // The pen comes first because the erase fills with its background. The cursor's place is left
  // alone, as the erase does not move it.
  set_pen(st, blank, out);
  out += kEraseScreen;
  st.cells.fill(blank);
  st.known.fill(true);
}

std::string ChangedCells::draw(const Frame& frame) {
  State plain = state_;
  std::string out;
  draw_cells(plain, frame, out);
  if (allow_clear_) {
    State cleared = state_;
    std::string cleared_out;
    erase_screen(cleared, frame, cleared_out);
    draw_cells(cleared, frame, cleared_out);
    // On a tie the drawing without an erase is kept.
    if (cleared_out.size() < out.size()) {
      out = cleared_out;
      plain = cleared;
    }
  }
  state_ = plain;
  const bool visible = frame.cursor != FrameCursor::kHidden;
  // A hidden cursor is not moved: it stays where the last glyph left it, and the next frame starts
  // from there.
  if (visible) {
    move(state_, frame, frame.cursor_row, frame.cursor_col, false, out);
    if (!shape_known_ || shape_ != frame.cursor)
      out += frame.cursor == FrameCursor::kBlock ? kBlockCursor : kUnderlineCursor;
    shape_known_ = true;
    shape_ = frame.cursor;
  }
  // The initial -1 equals neither 0 nor 1, so the first frame states the visibility in any case.
  if (visible_ != static_cast<int>(visible)) out += visible ? kShowCursor : kHideCursor;
  visible_ = visible;
  if (frame.bell) out += '\a';
  return out;
}

}  // namespace vantrel::bench
