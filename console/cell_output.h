// The text screen on a console whose cells are written directly, with no
// escape sequences (a Windows console): the model the builder draws on, and
// the rows that changed since the last frame handed to the console's cell
// writer, each run of changed rows as one block from the first to the last
// column changed in it (a write of cells is one call to the console, which
// may draw after each). A window smaller than the screen gets a notice
// instead until it is large enough again, as on a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "console/output.h"
#include "console/text_screen.h"

namespace vantrel::console {

// A cell as a console holds it: the glyph's character and the attribute.
struct ConsoleCell {
  char16_t ch = u' ';
  std::uint16_t attr = 0;
  bool operator==(const ConsoleCell&) const = default;
};

// The console's attribute for a cell's colours. The console numbers the 16
// colours as the text palette does (blue 1, green 2, red 4, bright 8, and
// the background the same four bits higher), so the numbers carry over;
// blink has no attribute there and is left out.
constexpr std::uint16_t console_attribute(Attr attr) {
  return static_cast<std::uint16_t>(attr_fg(attr) | attr_bg(attr) << 4);
}

// The cell a console shows for a text screen cell: the glyph of its code
// page 437 byte as its Unicode character (a blank for bytes 0 and 255: a
// NUL cell shows as "?" in a console).
ConsoleCell console_cell(Cell cell);

// Writes on the console. Rows and columns count from 0 at the window's
// top-left corner. False when the console refused: it is gone.
class CellWriter {
 public:
  virtual ~CellWriter() = default;
  // The window's place may have changed (after a resize): found again.
  virtual void find_window() = 0;
  // A block of rows x cols cells from row, col; the cells row by row.
  virtual bool write_cells(int row, int col, int rows, int cols, const ConsoleCell* cells) = 0;
  // Every cell of the window (rows x cols) blank, in the colours 7 on 0.
  virtual bool clear_window(int rows, int cols) = 0;
  virtual bool move_cursor(int row, int col) = 0;
  virtual bool set_cursor_shape(CursorShape shape) = 0;
  virtual void ring_bell() = 0;
};

class CellOutput final : public Screen {
 public:
  CellOutput(std::unique_ptr<CellWriter> writer, WindowSize size);

  bool set_color(int fg, int bg) override { return screen_.set_color(fg, bg); }
  void clear_screen() override { screen_.clear(); }
  bool move_cursor(int row, int col) override { return screen_.move_to(row, col); }
  void print(std::string_view text, bool line_end, bool fit) override;
  void print_rows(const FixedRows& rows) override;
  void function_keys_off() override { screen_.set_function_keys(false); }
  TextScreen* edit_screen() override { return &screen_; }
  void echo_answer(std::string_view) override {}
  void set_report_mode() override { screen_.set_report_mode(true); }
  Sent send(Room room) override;
  void invalidate() override;
  // The last frame (when send_pending), and the console's cursor where the
  // screen's is; the console's own settings are the terminal's to give back.
  void give_back(bool send_pending, int timeout_ms) override;
  // A frame goes out when the flow waits, whatever its size.
  bool should_send() const override { return false; }
  void set_window(WindowSize size) override;

 private:
  // Writes what changed; false when the console refused.
  bool draw();
  bool draw_notice();
  // Writes rows first..last (from 1) between columns left..right (from 0).
  bool write_block(int first, int last, int left, int right);

  std::unique_ptr<CellWriter> writer_;
  TextScreen screen_;
  WindowSize size_;
  bool too_small_ = false;
  // What the console shows, valid while drawn_valid_.
  std::array<std::array<Cell, kCols>, kRows> drawn_{};
  bool drawn_valid_ = false;
  int cursor_row_ = 0;  // 0: unknown
  int cursor_col_ = 0;
  CursorShape shape_shown_ = CursorShape::kHidden;
  bool shape_known_ = false;
};

}  // namespace vantrel::console
