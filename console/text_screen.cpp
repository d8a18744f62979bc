/*
 * Text runs from print through put_byte, which carries out the screen functions and hands other
 * bytes to put_glyph. Both fall back on line_break, the one place that scrolls. Rows and columns
 * count from 1, while the cell array counts from 0, hence the subtractions at each access.
 */
#include "console/text_screen.h"

#include <algorithm>

namespace vantrel::console {

namespace {

enum ScreenFunction : std::uint8_t {
  kBell = 7,
  kTab = 9,
  kLineFeed = 10,
  kHome = 11,
  kFormFeed = 12,
  kReturn = 13,
  kRight = 28,
  kLeft = 29,
  kUp = 30,
  kDown = 31,
};

}  // namespace

TextScreen::TextScreen() = default;

bool TextScreen::set_color(int fg, int bg) {
  if (!color_in_range(fg, bg)) return false;
  // The background keeps three bits and a foreground from 16 up sets bit 7: 20 on 0 is stored as
  // 0x84, and background 15 as 7.
  attr_ = make_attr(fg, bg);
  return true;
}

void TextScreen::clear() {
  for (int r = 1; r <= kRows; ++r) blank_row(r);
  if (function_keys_) draw_function_keys();
  row_ = 1;
  col_ = 1;
}

bool TextScreen::move_to(int row, int col) {
  if (!cursor_in_range(row, col, function_keys_)) return false;
  row_ = row;
  col_ = col;
  return true;
}

void TextScreen::print(std::string_view text, bool line_end) {
  // The fit rule: a text that does not fit the rest of the row starts on the
  // next one, unless the row is still empty behind the cursor's column 1.
  if (static_cast<int>(text.size()) > kPendingWrap - col_ && col_ != 1) line_break();
  for (char c : text) put_byte(static_cast<std::uint8_t>(c));
  if (line_end) line_break();
}

void TextScreen::put_glyph(std::uint8_t byte) {
  // A glyph in column 80 leaves col_ at 81 and the break waits for the next glyph, so filling the
  // bottom row does not scroll it yet. Column 81 has no cell, so the break must come before the
  // lookup.
  if (col_ == kPendingWrap) line_break();
  Cell& cell = cells_[row_ - 1][col_ - 1];
  cell = Cell{byte, report_mode_ ? cell.attr : attr_};
  ++col_;
}

void TextScreen::put_byte(std::uint8_t byte) {
  switch (byte) {
    case kBell:
      ring_bell();
      return;
    case kTab:
      // At least one blank is written: column 1 goes to 9, and 73 to 81, the pending wrap.
      do put_glyph(' ');
      while ((col_ - 1) % 8 != 0);
      return;
    case kLineFeed:
    case kReturn:
      line_break();
      return;
    case kHome:
      row_ = 1, col_ = 1;
      return;
    case kFormFeed:
      clear();
      return;
    case kRight:
      if (col_ < kCols)
        ++col_;
      else if (row_ < kWindowRows)
        ++row_, col_ = 1;
      return;
    case kLeft:
      col_ = std::min(col_, kCols);
      if (col_ > 1)
        --col_;
      else if (row_ > 1)
        --row_, col_ = kCols;
      return;
    case kUp:
      if (row_ > 1) --row_;
      col_ = std::min(col_, kCols);
      return;
    case kDown:
      if (row_ < kWindowRows) ++row_;
      col_ = std::min(col_, kCols);
      return;
    default:
      put_glyph(byte);
      return;
  }
}

void TextScreen::line_break() {
  col_ = 1;
  // The cursor can stand on row 25 while the bottom is 24, after move_to with the labels hidden;
  // it then returns to row 24.
  if (row_ >= bottom_row()) {
    scroll_up(bottom_row());
    row_ = bottom_row();
  } else {
    ++row_;
  }
}

void TextScreen::set_function_keys(bool shown) {
  if (shown == function_keys_) return;
  function_keys_ = shown;
  if (shown)
    draw_function_keys();
  else
    blank_row(kRows);
}

bool TextScreen::take_bell() {
  const bool rang = bell_;
  bell_ = false;
  return rang;
}

void TextScreen::scroll_up(int last_row) {
  // Rows below last_row stay put, which keeps the label line in place when the window scrolls at
  // 24.
  std::move(cells_.begin() + 1, cells_.begin() + last_row, cells_.begin());
  blank_row(last_row);
  ++scrolls_;
}

void TextScreen::blank_row(int row) {
  cells_[row - 1].fill(Cell{' ', attr_});
}

void TextScreen::draw_function_keys() {
  // Ten fields of eight columns: the key number, then blanks.
  auto& line = cells_[kRows - 1];
  line.fill(Cell{' ', attr_});
  for (int key = 1; key <= 10; ++key) {
    const int start = (key - 1) * 8;
    if (key < 10) {
      line[start].ch = static_cast<std::uint8_t>('0' + key);
    } else {
      line[start].ch = '1';
      line[start + 1].ch = '0';
    }
  }
}

}  // namespace vantrel::console
