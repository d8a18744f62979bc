// The 25x80 colour text screen as a model: cells, cursor, colours, the text
// window and the function-key label line. It never touches a terminal; the
// renderer draws it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace vantrel::console {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kWindowRows = 24;  // the text window; row 25 is the label line
inline constexpr int kPendingWrap = kCols + 1;

// A cell attribute: foreground in bits 0-3, background in bits 4-6, blink in
// bit 7 (or, on a screen with bright backgrounds, the background's bright half).
using Attr = std::uint8_t;
constexpr Attr make_attr(int fg, int bg) {
  return static_cast<Attr>((fg & 15) | ((bg & 7) << 4) | (fg >= 16 ? 0x80 : 0));
}
constexpr int attr_fg(Attr a) {
  return a & 15;
}
constexpr int attr_bg(Attr a) {
  return (a >> 4) & 7;
}
constexpr bool attr_blink(Attr a) {
  return (a & 0x80) != 0;
}
// The background colour a cell shows, 0-15 on a screen with bright backgrounds.
constexpr int shown_bg(Attr a, bool bright_backgrounds) {
  return attr_bg(a) | (bright_backgrounds && attr_blink(a) ? 8 : 0);
}

struct Cell {
  std::uint8_t ch = ' ';
  Attr attr = make_attr(7, 0);
  bool operator==(const Cell&) const = default;
};
// Rows of cells are compared as bytes.
static_assert(std::has_unique_object_representations_v<Cell>);

// The ranges of colour setting and of moving the cursor.
constexpr bool color_in_range(int fg, int bg) {
  return fg >= 0 && fg <= 31 && bg >= 0 && bg <= 15;
}
constexpr bool cursor_in_range(int row, int col, bool function_keys_shown) {
  return row >= 1 && row <= (function_keys_shown ? kWindowRows : kRows) && col >= 1 && col <= kCols;
}

enum class CursorShape { kHidden, kUnderline, kBlock };

class TextScreen {
 public:
  TextScreen();

  // Colour setting; false (and nothing changed) when out of range.
  bool set_color(int fg, int bg);
  void clear();
  // Row 1..24 (25 while the label line is hidden), column 1..80; false when out of range.
  bool move_to(int row, int col);

  // Prints with the fit rule, the screen functions and the wrap.
  void print(std::string_view text, bool line_end);
  // One byte as a glyph at the cursor (line break first from the pending-wrap column).
  void put_glyph(std::uint8_t byte);
  // One byte: a screen function or a glyph.
  void put_byte(std::uint8_t byte);
  void line_break();

  // Reports write below the text window (line breaks reach row 25, and from
  // there the whole screen scrolls) and set no colours: each character takes
  // the colours its cell already has.
  void set_report_mode(bool on) { report_mode_ = on; }

  void set_function_keys(bool shown);
  bool function_keys_shown() const { return function_keys_; }

  // The player's caller screen has no label line: its text window is all 25
  // rows, so line breaks reach row 25 and scroll from there.
  void set_whole_screen(bool on) { whole_screen_ = on; }
  // Bit 7 of every attribute on the screen is the background's bright half
  // rather than blink, as the PC's video switch makes it for iCE colours.
  void set_bright_backgrounds(bool on) { bright_backgrounds_ = on; }
  bool bright_backgrounds() const { return bright_backgrounds_; }

  void set_cursor_shape(CursorShape shape) { shape_ = shape; }
  CursorShape cursor_shape() const { return shape_; }
  void ring_bell() { bell_ = true; }
  // Whether the bell rang since the last call.
  bool take_bell();

  int row() const { return row_; }
  int col() const { return col_; }  // kPendingWrap after a glyph in column 80
  Attr attr() const { return attr_; }
  const Cell& at(int row, int col) const { return cells_[row - 1][col - 1]; }
  const std::array<Cell, kCols>& row_cells(int row) const { return cells_[row - 1]; }
  void set_cell(int row, int col, Cell cell) { cells_[row - 1][col - 1] = cell; }

  // Window scrolls made so far (a running count; line input follows its field with it).
  unsigned long scroll_count() const { return scrolls_; }

 private:
  void scroll_up(int last_row);
  void blank_row(int row);
  void draw_function_keys();
  int bottom_row() const { return report_mode_ || whole_screen_ ? kRows : kWindowRows; }

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int row_ = 1;
  int col_ = 1;
  Attr attr_ = make_attr(7, 0);
  bool function_keys_ = false;
  bool report_mode_ = false;
  bool whole_screen_ = false;
  bool bright_backgrounds_ = false;
  bool bell_ = false;
  CursorShape shape_ = CursorShape::kHidden;
  unsigned long scrolls_ = 0;
};

}  // namespace vantrel::console
