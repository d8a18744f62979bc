// Draws a TextScreen on an xterm-like terminal. It keeps what it last drew and
// sends only what changed: cursor moves chosen by cost, colours only where
// they change, erase and scroll where they save bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/text_screen.h"

namespace vantrel::console {

class Renderer {
 public:
  Renderer();

  // Appends the bytes that bring the terminal from what it shows to screen.
  void render(const TextScreen& screen, bool bell, std::string& out);

  // The terminal's contents are unknown (at start, after a resize or a
  // notice): the next render repaints in full.
  void invalidate();

  // Appends the bytes that give the terminal back: colours reset, cursor in
  // its usual shape, visible, at the screen's cursor.
  void restore(const TextScreen& screen, std::string& out);

  // A terminal that shows UTF-8; any other gets the nearest ASCII characters.
  void set_utf8(bool utf8) { utf8_ = utf8; }
  // The Linux console, which sets the cursor's shape its own way.
  void set_linux_console(bool linux_console) { linux_console_ = linux_console; }
  // The terminal's height; the screen is drawn in its top 25 rows.
  void set_terminal_rows(int rows) { terminal_rows_ = rows; }
  // Whether erases fill in the current background (bce); without it, blanks
  // are written as blanks and an erased or scrolled-in row is drawn again.
  void set_back_color_erase(bool bce) { bce_ = bce; }
  // Whether CSI n b repeats the glyph before it (rep).
  void set_repeat_char(bool rep) { rep_ = rep; }
  // Sent before the first frame (and again after the terminal was given
  // back for a stop) and at the give-back: the keypad mode in which keys
  // send the terminal's own key strings.
  void set_keypad(std::string on, std::string off) {
    keypad_on_ = std::move(on);
    keypad_off_ = std::move(off);
  }
  // Asks the terminal once, with the first frame, which cursor shape it
  // shows, and asks for its attributes behind it: their answer (which every
  // terminal gives) says that no other answer is still to come.
  void set_ask_cursor_shape(bool ask) { ask_shape_ = ask; }
  bool awaits_answer() const { return asked_ && !answered_; }
  // Whether the terminal sets the cursor's shape (DECSCUSR, or the Linux
  // console's own way), and what its description gives to set it back to
  // its default (Se); without one, CSI 0 q. A terminal that cannot set it
  // keeps the shape it had.
  void set_cursor_shapes(bool sets, std::string reset) {
    sets_shape_ = sets;
    shape_reset_ = std::move(reset);
  }
  // The terminal's answers.
  void found_cursor_shape(int decscusr) { found_shape_ = decscusr; }
  void answers_arrived() { answered_ = true; }

 private:
  static constexpr std::uint16_t kUnknown = 0x100;
  struct Shown {
    std::uint8_t ch = ' ';
    std::uint16_t attr = kUnknown;  // an Attr, or kUnknown
    bool operator==(const Shown&) const = default;
  };
  // What the terminal shows and where its cursor and pen are.
  struct State {
    std::array<std::array<Shown, kCols>, kRows> cells;
    int row = 0;   // 0: unknown
    int col = 0;   // 0: unknown (also after a glyph in the last column)
    int pen = -1;  // the Attr in force, -1: unknown
  };

  // Whether the terminal's cell already looks as the screen's cell should.
  void render_frame(const TextScreen& screen, bool bell, std::string& out);
  bool looks_same(Shown shown, Cell want) const;
  // The background an attribute shows on the screen drawn.
  int back(Attr attr) const { return shown_bg(attr, bright_); }
  // Draws the cells of st that do not look as screen wants; only the rows
  // marked in `rows` where it is given.
  void draw_cells(State& st, const TextScreen& screen, std::string& out,
                  const std::array<bool, kRows>* rows = nullptr) const;
  void move(State& st, const TextScreen& screen, int row, int col, std::string& out) const;
  void set_pen(State& st, Attr attr, std::string& out) const;
  void put_cell(State& st, int row, int col, Cell cell, std::string& out) const;
  void append_glyph(std::uint8_t ch, std::string& out) const;
  // After the glyph at row, col: REP for the cells after it that want the
  // same, where that is shorter. The cells it drew.
  int repeat_glyph(State& st, const TextScreen& screen, int row, int col, std::string& out) const;
  void clear_candidate(State& st, const TextScreen& screen, std::string& out) const;
  // Rows top..bottom moved up by `by` rows (down where negative) by the
  // terminal, the rows brought in blank: scrolled in a region, or lines
  // deleted and inserted, whichever costs less.
  struct RowMove {
    int top, bottom, by;
  };
  void move_rows(State& st, const TextScreen& screen, RowMove m, std::string& out) const;
  // The row moves worth trying from st: for each shift, each run of rows the
  // shift would bring into place, and the span from the first to the last.
  std::vector<RowMove> row_move_candidates(const State& st, const TextScreen& screen) const;

  State state_;
  // What the screen wanted when state_ was last drawn to show it; every
  // cell of state_ looks like it while drawn_valid_.
  std::array<std::array<Cell, kCols>, kRows> drawn_{};
  bool drawn_valid_ = false;
  // The rows a frame's plain changes were drawn over, as they were.
  std::array<std::array<Shown, kCols>, kRows> kept_rows_;
  int cursor_visible_ = -1;  // -1: unknown
  CursorShape shape_shown_ = CursorShape::kHidden;
  bool shape_known_ = false;
  bool utf8_ = true;
  int terminal_rows_ = kRows;
  bool bright_ = false;  // the screen drawn has bright backgrounds
  bool linux_console_ = false;
  bool bce_ = true;
  bool rep_ = false;
  std::string keypad_on_;
  std::string keypad_off_;
  bool keypad_sent_ = false;
  bool ask_shape_ = false;
  bool asked_ = false;
  bool answered_ = false;
  int found_shape_ = -1;  // the DECSCUSR number the terminal showed, -1: unknown
  bool sets_shape_ = true;
  std::string shape_reset_;
};

}  // namespace vantrel::console
