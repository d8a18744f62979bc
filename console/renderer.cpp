#include "console/renderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "console/cp437.h"

namespace vantrel::console {

namespace {

// Every sequence the renderer sends, in one place.
constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kEraseLine = "\x1b[K";
constexpr std::string_view kEraseScreen = "\x1b[2J";
constexpr std::string_view kResetRegion = "\x1b[r";
constexpr std::string_view kReverseIndex = "\x1bM";  // up a row; at the region's top, scrolls down
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
// Cursor shapes: underline, block, the terminal's default. The Linux console
// has its own sequence, which can also draw the block over the lower half.
struct CursorShapes {
  std::string_view underline, block, usual;
};
constexpr CursorShapes kXtermShapes = {"\x1b[3 q", "\x1b[1 q", "\x1b[0 q"};
constexpr CursorShapes kLinuxShapes = {"\x1b[?2c", "\x1b[?4c", "\x1b[?0c"};
constexpr std::string_view kPenReset = "\x1b[0m";
// DECRQSS for the cursor shape, then DA1, which every terminal answers.
constexpr std::string_view kAskCursorShape = "\x1bP$q q\x1b\\\x1b[c";

void append_number(std::string& out, int n) {
  out += std::to_string(n);
}

// The text palette numbers red and blue the other way round from the
// terminal's: its colour n is the terminal's colour with bits 0 and 2 swapped.
int terminal_colour(int colour) {
  return (colour & 0b1010) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

// CSI n <final>, with n left out where it is 1.
void append_csi_count(std::string& out, int n, char final) {
  out += kCsi;
  if (n != 1) append_number(out, n);
  out += final;
}

std::string cursor_position(int row, int col) {
  std::string s(kCsi);
  if (row != 1 || col != 1) {
    append_number(s, row);
    if (col != 1) {
      s += ';';
      append_number(s, col);
    }
  }
  s += 'H';
  return s;
}

bool is_blank(std::uint8_t ch) {
  return ch == ' ' || ch == 0 || ch == 255;
}

// Blanks look alike whatever their byte, so they are kept as one form.
std::uint8_t shown_char(std::uint8_t ch) {
  return is_blank(ch) ? ' ' : ch;
}

}  // namespace

bool Renderer::looks_same(Shown shown, Cell want) const {
  if (shown.attr == kUnknown) return false;
  // A blank shows only its background: its foreground and blink are unseen.
  if (is_blank(want.ch))
    return shown.ch == ' ' && back(static_cast<Attr>(shown.attr)) == back(want.attr);
  return shown == Shown{want.ch, want.attr};
}

Renderer::Renderer() {
  invalidate();
}

void Renderer::invalidate() {
  state_ = State{};
  drawn_valid_ = false;
  cursor_visible_ = -1;
  shape_known_ = false;
}

void Renderer::append_glyph(std::uint8_t ch, std::string& out) const {
  if (utf8_)
    out += cp437_utf8(ch);
  else
    out += cp437_ascii(ch);
}

void Renderer::set_pen(State& st, Attr attr, std::string& out) const {
  if (st.pen == attr) return;
  std::string params;
  auto add = [&params](int n) {
    if (!params.empty()) params += ';';
    params += std::to_string(n);
  };
  const bool known = st.pen >= 0;
  const Attr old = known ? static_cast<Attr>(st.pen) : 0;
  if (!known) add(0);
  const int fg = terminal_colour(attr_fg(attr));
  if (!known || attr_fg(old) != attr_fg(attr)) add(fg < 8 ? 30 + fg : 90 + fg - 8);
  const int bg = terminal_colour(back(attr));
  if (!known || back(old) != back(attr)) add(bg < 8 ? 40 + bg : 100 + bg - 8);
  // With bright backgrounds the top bit is the background's, never blink.
  const bool blink = attr_blink(attr) && !bright_;
  const bool blinked = known && attr_blink(old) && !bright_;
  if (blink && !blinked) add(5);
  if (!blink && blinked) add(25);
  out += kCsi;
  out += params;
  out += 'm';
  st.pen = attr;
}

void Renderer::move(State& st, const TextScreen& screen, int row, int col, std::string& out) const {
  if (st.row == row && st.col == col) return;
  std::string best = cursor_position(row, col);
  bool overwrote = false;
  if (st.row != 0) {
    std::string rel;
    if (row > st.row) {
      const int n = row - st.row;
      if (n <= 3)
        rel.append(n, '\n');
      else
        append_csi_count(rel, n, 'B');
    } else if (row < st.row) {
      if (st.row - row == 1)
        rel += kReverseIndex;  // never at the top, where it would scroll
      else
        append_csi_count(rel, st.row - row, 'A');
    }
    // From the row's start: CR, then forward.
    std::string from_start = "\r";
    if (col > 1) append_csi_count(from_start, col - 1, 'C');
    const int from = st.col;
    if (col == from) {
    } else if (col == 1) {
      rel += '\r';
    } else if (from != 0 && col < from) {
      const int n = from - col;
      std::string back;
      if (n <= 3)
        back.append(n, '\b');
      else
        append_csi_count(back, n, 'D');
      rel += back.size() <= from_start.size() ? back : from_start;
    } else if (from != 0 && col > from) {
      // Rewriting what the terminal already shows in the pen in force can be
      // cheaper than a jump.
      std::string over;
      bool can_overwrite = row == st.row && st.pen >= 0;
      for (int c = from; can_overwrite && c < col; ++c) {
        const Cell cell = screen.at(row, c);
        const bool pen_fits = is_blank(cell.ch) ? back(cell.attr) == back(static_cast<Attr>(st.pen))
                                                : cell.attr == st.pen;
        if (!looks_same(st.cells[row - 1][c - 1], cell) || !pen_fits) {
          can_overwrite = false;
        } else {
          append_glyph(cell.ch, over);
        }
      }
      std::string jump;
      append_csi_count(jump, col - from, 'C');
      if (can_overwrite && over.size() <= jump.size()) {
        rel += over;
        overwrote = true;
      } else {
        rel += jump;
      }
    } else {
      rel += from_start;
    }
    if (rel.size() < best.size()) {
      best = rel;
      // Blanks rewritten on the way take the pen's foreground.
      if (overwrote)
        for (int c = st.col; c < col; ++c)
          if (is_blank(screen.at(row, c).ch)) st.cells[row - 1][c - 1].attr = st.pen;
    }
  }
  out += best;
  st.row = row;
  st.col = col;
}

void Renderer::put_cell(State& st, int row, int col, Cell cell, std::string& out) const {
  // A blank needs only its background: the pen in force does if that fits.
  if (is_blank(cell.ch) && st.pen >= 0 && back(static_cast<Attr>(st.pen)) == back(cell.attr))
    cell.attr = static_cast<Attr>(st.pen);
  set_pen(st, cell.attr, out);
  append_glyph(cell.ch, out);
  st.cells[row - 1][col - 1] = Shown{shown_char(cell.ch), cell.attr};
  // After the last column terminals differ on where the cursor is.
  st.col = col < kCols ? col + 1 : 0;
}

void Renderer::draw_cells(State& st, const TextScreen& screen, std::string& out,
                          const std::array<bool, kRows>* rows) const {
  for (int r = 1; r <= kRows; ++r) {
    if (rows != nullptr && !(*rows)[r - 1]) continue;
    auto& shown = st.cells[r - 1];
    for (int c = 1; c <= kCols; ++c) {
      const Cell want = screen.at(r, c);
      if (looks_same(shown[c - 1], want)) continue;
      // Is the rest of the row blank in one colour? Then one erase may do.
      bool blank_tail = is_blank(want.ch);
      std::size_t write_cost = 0;
      for (int k = c; blank_tail && k <= kCols; ++k) {
        const Cell w = screen.at(r, k);
        blank_tail = is_blank(w.ch) && back(w.attr) == back(want.attr);
        if (!looks_same(shown[k - 1], w)) write_cost += 1;
      }
      if (bce_ && blank_tail && write_cost > kEraseLine.size() + 1) {
        move(st, screen, r, c, out);
        if (st.pen < 0 || back(static_cast<Attr>(st.pen)) != back(want.attr))
          set_pen(st, want.attr, out);
        const Attr erased = static_cast<Attr>(st.pen);
        out += kEraseLine;
        std::fill(shown.begin() + (c - 1), shown.end(), Shown{' ', erased});
        break;
      }
      move(st, screen, r, c, out);
      put_cell(st, r, c, want, out);
      if (rep_) c += repeat_glyph(st, screen, r, c, out);
    }
  }
}

int Renderer::repeat_glyph(State& st, const TextScreen& screen, int row, int col,
                           std::string& out) const {
  // The cells after col that want what was just written; those that already
  // show it may be written again, but not at the run's end.
  const Shown put = st.cells[row - 1][col - 1];
  auto same_want = [&](Cell w) {
    return is_blank(w.ch) ? put.ch == ' ' && back(w.attr) == back(static_cast<Attr>(put.attr))
                          : Shown{w.ch, w.attr} == put;
  };
  int run = 0, last_changed = 0;
  for (int k = col + 1; k <= kCols && same_want(screen.at(row, k)); ++k) {
    ++run;
    if (!looks_same(st.cells[row - 1][k - 1], screen.at(row, k))) last_changed = run;
  }
  const int n = last_changed;
  std::string rep;
  append_csi_count(rep, n, 'b');
  std::string glyph;
  append_glyph(put.ch, glyph);
  if (n == 0 || rep.size() >= glyph.size() * static_cast<std::size_t>(n)) return 0;
  out += rep;
  std::fill(st.cells[row - 1].begin() + col, st.cells[row - 1].begin() + col + n, put);
  // A repeat that ends in column 79 leaves some terminals (libvterm 0.1)
  // waiting to wrap, as if it had filled the row: the column is unknown.
  st.col = col + n + 1 < kCols ? col + n + 1 : 0;
  return n;
}

void Renderer::clear_candidate(State& st, const TextScreen& screen, std::string& out) const {
  // Clear in the colour most blanks want, then draw the rest.
  std::array<int, 256> blanks{};
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c)
      if (is_blank(screen.at(r, c).ch)) ++blanks[screen.at(r, c).attr];
  const Attr attr =
      static_cast<Attr>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
  set_pen(st, attr, out);
  out += kEraseScreen;
  // Without bce the erased cells show the terminal's own background, which
  // no cell of the screen wants.
  for (auto& row : st.cells)
    row.fill(Shown{' ', bce_ ? static_cast<std::uint16_t>(attr) : kUnknown});
  draw_cells(st, screen, out);
}

void Renderer::move_rows(State& st, const TextScreen& screen, RowMove m, std::string& out) const {
  const int n = std::abs(m.by);
  // The rows brought in take the pen's background (with bce): the colour
  // the first of them ends in, unless the pen has it already.
  const int first_new = m.by > 0 ? m.bottom - n + 1 : m.top;
  const Attr attr = screen.at(first_new, kCols).attr;
  if (st.pen < 0 || back(static_cast<Attr>(st.pen)) != back(attr)) set_pen(st, attr, out);

  // Deleting lines pulls up the rows below up to the terminal's bottom, and
  // inserting pushes them down: without a region that is only right for a
  // block that reaches the bottom.
  std::string best;
  State best_st;
  auto consider = [&](const std::string& bytes, const State& after) {
    if (best.empty() || bytes.size() < best.size()) best = bytes, best_st = after;
  };
  auto lines_at_top = [&](State s, std::string bytes) {
    move(s, screen, m.top, 1, bytes);
    append_csi_count(bytes, n, m.by > 0 ? 'M' : 'L');
    s.col = 0;  // terminals differ on whether the column goes to 1
    return std::pair{bytes, s};
  };
  if (m.bottom == terminal_rows_) {
    const auto [bytes, after] = lines_at_top(st, "");
    consider(bytes, after);
  }
  // The whole screen: line feeds at the bottom or reverse indexes at the
  // top, from the column the cursor is in.
  if (m.top == 1 && m.bottom == terminal_rows_) {
    State s = st;
    std::string bytes;
    move(s, screen, m.by > 0 ? m.bottom : m.top, s.col != 0 ? s.col : 1, bytes);
    if (m.by > 0) {
      bytes.append(static_cast<std::size_t>(n), '\n');
    } else {
      for (int i = 0; i < n; ++i) bytes += kReverseIndex;
    }
    consider(bytes, s);
  }
  if (m.top != 1 || m.bottom != terminal_rows_) {
    // In a region: setting it and resetting it each home the cursor.
    std::string region(kCsi);
    append_number(region, m.top);
    region += ';';
    append_number(region, m.bottom);
    region += 'r';
    State homed = st;
    homed.row = 1;
    homed.col = 1;
    auto in_region = [&](std::pair<std::string, State> done) {
      done.first = region + done.first;
      done.first += kResetRegion;
      done.second.row = 1;
      done.second.col = 1;
      consider(done.first, done.second);
    };
    in_region(lines_at_top(homed, ""));
    State s = homed;
    std::string bytes;
    if (m.by > 0) {
      move(s, screen, m.bottom, 1, bytes);
      bytes.append(static_cast<std::size_t>(n), '\n');
    } else {
      move(s, screen, m.top, 1, bytes);
      for (int i = 0; i < n; ++i) bytes += kReverseIndex;
    }
    in_region({bytes, s});
  }
  out += best;
  st = best_st;

  auto& cells = st.cells;
  const auto top = cells.begin() + (m.top - 1), bottom = cells.begin() + m.bottom;
  const Shown erased{' ', bce_ ? static_cast<std::uint16_t>(st.pen) : kUnknown};
  if (m.by > 0) {
    std::move(top + n, bottom, top);
    for (auto r = bottom - n; r != bottom; ++r) r->fill(erased);
  } else {
    std::move_backward(top, bottom - n, bottom);
    for (auto r = top; r != top + n; ++r) r->fill(erased);
  }
}

std::vector<Renderer::RowMove> Renderer::row_move_candidates(const State& st,
                                                             const TextScreen& screen) const {
  // matches[r][j]: the screen's row r looks as the terminal's row j does.
  std::array<std::array<bool, kRows + 1>, kRows + 1> matches{};
  std::array<bool, kRows + 1> plain{};  // a row of blanks in one background
  for (int r = 1; r <= kRows; ++r) {
    plain[r] = true;
    for (int c = 1; c <= kCols; ++c)
      plain[r] = plain[r] && is_blank(screen.at(r, c).ch) &&
                 back(screen.at(r, c).attr) == back(screen.at(r, 1).attr);
    for (int j = 1; j <= kRows; ++j) {
      bool same = true;
      for (int c = 1; same && c <= kCols; ++c)
        same = looks_same(st.cells[j - 1][c - 1], screen.at(r, c));
      matches[r][j] = same;
    }
  }
  std::vector<RowMove> out;
  for (int by = -(kRows - 1); by < kRows; ++by) {
    if (by == 0) continue;
    // A row that gains: out of place now, in place after the shift, and
    // not a blank row that an erase draws as cheaply.
    auto fits = [&](int r) { return r + by >= 1 && r + by <= kRows && matches[r][r + by]; };
    auto gains = [&](int r) { return fits(r) && !matches[r][r] && !plain[r]; };
    int first = 0, last = 0;
    for (int r = 1; r <= kRows; ++r) {
      if (!fits(r)) continue;
      int end = r;
      bool gain = false;
      while (end <= kRows && fits(end)) gain = gain || gains(end), ++end;
      if (gain) {
        const int a = r, b = end - 1;
        out.push_back(by > 0 ? RowMove{a, b + by, by} : RowMove{a + by, b, by});
        if (first == 0) first = a;
        last = b;
      }
      r = end;
    }
    auto add = [&out](const RowMove& c) {
      if (std::find_if(out.begin(), out.end(), [&](const RowMove& m) {
            return m.top == c.top && m.bottom == c.bottom && m.by == c.by;
          }) == out.end())
        out.push_back(c);
    };
    if (first != 0) {
      add(by > 0 ? RowMove{first, last + by, by} : RowMove{first + by, last, by});
      // The whole screen moved, where the rows it moves beyond the block
      // are blank, or few: no region to set and reset.
      if (terminal_rows_ == kRows) add(RowMove{1, kRows, by});
    }
  }
  return out;
}

void Renderer::render(const TextScreen& screen, bool bell, std::string& out) {
  // The plain changes are drawn in state_ before any byte reaches `out`: a
  // frame cut short (the heap gone) must not leave them taken as sent.
  try {
    render_frame(screen, bell, out);
  } catch (...) {
    invalidate();
    throw;
  }
}

void Renderer::render_frame(const TextScreen& screen, bool bell, std::string& out) {
  // The same attribute looks otherwise once the top bit changes meaning:
  // everything is drawn again.
  if (screen.bright_backgrounds() != bright_) {
    invalidate();
    bright_ = screen.bright_backgrounds();
  }
  // Candidates: plain changes, a clear first, and blocks of rows moved by
  // the terminal (scrolled either way, lines deleted or inserted) before
  // the changes.

  // Rows that want what the last frame drew there still show it.
  std::array<bool, kRows> changed_rows;
  for (int r = 1; r <= kRows; ++r) {
    changed_rows[r - 1] = !drawn_valid_ || std::memcmp(screen.row_cells(r).data(),
                                                       drawn_[r - 1].data(), sizeof drawn_[0]) != 0;
  }

  // The plain changes are drawn in state_ itself, what they change kept
  // aside: most frames (a typed character) need no other try.
  for (int r = 0; r < kRows; ++r)
    if (changed_rows[r]) kept_rows_[r] = state_.cells[r];
  const int kept_row = state_.row, kept_col = state_.col, kept_pen = state_.pen;
  std::string plain_out;
  draw_cells(state_, screen, plain_out, &changed_rows);
  State* chosen = &state_;
  std::string* chosen_out = &plain_out;

  // A change smaller than a clear needs no other try.
  const bool small = plain_out.size() <= kEraseScreen.size();
  std::optional<State> before, cleared, moved_drawn;
  std::string cleared_out, moved_drawn_out;
  if (!small) {
    before = state_;
    for (int r = 0; r < kRows; ++r)
      if (changed_rows[r]) before->cells[r] = kept_rows_[r];
    before->row = kept_row, before->col = kept_col, before->pen = kept_pen;
    // Without bce a clear shows the terminal's own background until every
    // cell is drawn again: not tried.
    if (bce_) {
      cleared = before;
      clear_candidate(*cleared, screen, cleared_out);
      if (cleared_out.size() < chosen_out->size()) chosen = &*cleared, chosen_out = &cleared_out;
    }

    // Rows moved by the terminal, one block at a time while each pays.
    State moved = *before;
    std::string moved_out;
    std::size_t moved_cost = chosen_out->size();
    for (int round = 0; round < 4; ++round) {
      State best_st;
      std::string best_ops, best_total;
      for (const RowMove& m : row_move_candidates(moved, screen)) {
        State trial = moved;
        std::string ops = moved_out;
        move_rows(trial, screen, m, ops);
        State drawn = trial;
        std::string total = ops;
        draw_cells(drawn, screen, total);
        if (total.size() < moved_cost && (best_total.empty() || total.size() < best_total.size()))
          best_st = trial, best_ops = ops, best_total = total;
      }
      if (best_total.empty()) break;
      moved = best_st;
      moved_out = best_ops;
      moved_cost = best_total.size();
    }
    if (!moved_out.empty()) {
      moved_drawn = moved;
      moved_drawn_out = moved_out;
      draw_cells(*moved_drawn, screen, moved_drawn_out);
      if (moved_drawn_out.size() < chosen_out->size())
        chosen = &*moved_drawn, chosen_out = &moved_drawn_out;
    }
  }
  if (chosen != &state_) state_ = *chosen;
  for (int r = 1; r <= kRows; ++r)
    if (changed_rows[r - 1]) drawn_[r - 1] = screen.row_cells(r);
  drawn_valid_ = true;
  const bool visible = screen.cursor_shape() != CursorShape::kHidden;
  if (!keypad_sent_) {
    out += keypad_on_;
    keypad_sent_ = true;
  }
  if (ask_shape_ && !asked_) {
    out += kAskCursorShape;
    asked_ = true;
  }
  // The cursor is hidden while a frame draws: a frame that leaves it hidden,
  // or one that does more than type glyphs where it stands, hides it first.
  const bool moves = chosen_out->find_first_of("\x1b\n") != std::string::npos;
  if (cursor_visible_ != 0 && !chosen_out->empty() && (!visible || moves)) {
    out += kHideCursor;
    cursor_visible_ = 0;
  }
  out += *chosen_out;

  if (visible) {
    move(state_, screen, screen.row(), std::min(screen.col(), kCols), out);
    // What is typed next comes in the current colours: the pen is ready.
    set_pen(state_, screen.attr(), out);
    if (sets_shape_ && (!shape_known_ || shape_shown_ != screen.cursor_shape())) {
      const CursorShapes& shapes = linux_console_ ? kLinuxShapes : kXtermShapes;
      out += screen.cursor_shape() == CursorShape::kBlock ? shapes.block : shapes.underline;
      shape_shown_ = screen.cursor_shape();
      shape_known_ = true;
    }
  }
  if (cursor_visible_ != static_cast<int>(visible)) {
    out += visible ? kShowCursor : kHideCursor;
    cursor_visible_ = visible;
  }
  if (bell) out += '\a';
}

void Renderer::restore(const TextScreen& screen, std::string& out) {
  drawn_valid_ = false;
  const int row = screen.row();
  const int col = std::min(screen.col(), kCols);
  const Cell under = screen.at(row, col);
  if (is_blank(under.ch)) {
    // rxvt-unicode draws the cursor in the terminal's default colours: on a
    // blank erased in black it is black on black, no cursor at all. The
    // blank under it is written again in the default colours, as the shell
    // will write there next.
    move(state_, screen, row, col, out);
    out += kPenReset;
    state_.pen = -1;
    out += ' ';
    state_.cells[row - 1][col - 1] = Shown{' ', kUnknown};
    out += cursor_position(row, col);
    state_.row = row;
    state_.col = col;
  } else {
    move(state_, screen, row, col, out);
    out += kPenReset;
    state_.pen = -1;
  }
  if (!sets_shape_) {
    // The shape was never touched.
  } else if (found_shape_ >= 0 && !linux_console_) {
    // The shape the terminal showed when the program started.
    out += kCsi;
    append_number(out, found_shape_);
    out += " q";
  } else if (!shape_reset_.empty() && !linux_console_) {
    out += shape_reset_;
  } else {
    out += (linux_console_ ? kLinuxShapes : kXtermShapes).usual;
  }
  out += kShowCursor;
  out += keypad_off_;
  keypad_sent_ = false;
  shape_known_ = false;
  cursor_visible_ = 1;
}

}  // namespace vantrel::console
