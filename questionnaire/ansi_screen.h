// The caller's 80x25 screen as the PC's ANSI driver draws a text file on
// it: bytes in, cells and cursor out. Pure: no I/O.
//
// What the driver acts on, and what is a choice where the scene's reference
// renderer (ansilove) and the PC part ways:
// - Five bytes are acted on: CR (column 1), LF (the next row, column 1, as
//   the reference reads a line ended by LF alone), ESC (a control
//   sequence), tab (eight columns on, the cells passed over left as they
//   are, as the reference moves; it stops at column 80) and the end-of-file
//   mark, which split_text_file has already cut off. Every other byte, the
//   other control bytes and 127 included, is its code page 437 glyph:
//   drawing tools write them as glyphs (3, 4, 5 are the card suits), and a
//   bell or a backspace in the middle of a drawing would tear it.
// - A glyph in column 80 moves the cursor to the next row at once, as the
//   PC's screen does, so CR LF after 80 glyphs leaves a blank row; on row
//   25 it scrolls the screen.
// - A scroll brings in a blank row in grey on black, whatever the pen. The
//   erases do the same: ESC[2J (which also homes the cursor), ESC[0J and
//   ESC[1J (below and above the cursor), ESC[K, ESC[1K, ESC[2K.
// - Cursor moves: ESC[nA/B/C/D (a missing or 0 count is 1), stopping at the
//   screen's edges; ESC[r;cH and ESC[r;cf (a missing or 0 number is 1, a
//   number past the edge is the edge); ESC[s and ESC[u (home until saved).
// - Colours (ESC[...m): 0 resets, 1 bold (the bright foreground), 5 and 6
//   blink (bit 7 of the attribute, which a screen with bright backgrounds
//   shows as the background's bright half), 7 reverse (the two colours
//   swapped; bold stays with the foreground, blink with the background),
//   22, 25 and 27 end bold, blink and reverse, 30-37 and 40-47 the eight
//   colours (ANSI's red-first order in the PC's blue-first palette), 39 and
//   49 the defaults. ESC[m resets; an empty number inside a list, and every
//   other number, is passed over, one at a time, as the PC's driver reads
//   them. Without colours (a caller without ANSI) every colour code is
//   passed over.
// - Every other sequence is dropped whole, among them the 24-bit colours
//   (ESC[0;R;G;Bt and ESC[1;R;G;Bt), which a 16-colour screen cannot show,
//   and the private modes (ESC[?7h). An ESC that does not start a control
//   sequence is dropped alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/text_screen.h"

namespace vantrel::questionnaire {

// The caller's whole screen: its cells, cursor and pen.
struct CallerScreen {
  using Row = std::array<console::Cell, console::kCols>;
  std::array<Row, console::kRows> cells{};  // blanks in grey on black
  int row = 1;
  int col = 1;
  // A glyph went into column 80 and the cursor stands there (the console's
  // own screen wraps late): the next glyph starts the next row first.
  bool wrap_pending = false;
  console::Attr pen = console::make_attr(7, 0);
  // Bit 7 of the attributes is the background's bright half, not blink.
  bool bright_backgrounds = false;
  // The console shows text rather than a screen (a redirected output): the
  // drawing is wanted as its rows' text, the rows scrolled off included.
  bool as_text = false;
};

// A screen a text file drew.
struct DrawnScreen {
  CallerScreen screen;
  std::size_t scrolled = 0;  // rows it scrolled off the top
  // With as_text: the rows that scrolled off, each as drawn_text writes rows.
  std::string scrolled_text;
};

class AnsiScreen {
 public:
  // Draws on `start`; colors=false passes over every colour code.
  AnsiScreen(const CallerScreen& start, bool colors);
  AnsiScreen(const AnsiScreen&) = delete;
  AnsiScreen& operator=(const AnsiScreen&) = delete;

  // The bytes in order; a sequence cut off at the end of one piece goes on
  // in the next.
  void feed(std::string_view bytes);

  const DrawnScreen& drawn() const { return drawn_; }

 private:
  enum class State : std::uint8_t { kText, kEscape, kSequence };
  static constexpr int kMaxNumbers = 16;
  static constexpr int kMissing = -1;

  void byte(std::uint8_t b);
  void glyph(std::uint8_t b);
  void new_line();
  void scroll();
  void sequence(char final);
  void colors();
  void erase(int row_from, int col_from, int row_to, int col_to);
  // Number i of the sequence, `fallback` where it is missing or 0.
  int count(int i, int fallback) const;
  console::Attr pen() const;

  DrawnScreen drawn_;
  CallerScreen& s_;
  bool colors_;
  State state_ = State::kText;
  std::array<int, kMaxNumbers> numbers_{};
  int number_count_ = 0;
  bool any_parameter_ = false;  // a parameter byte came in this sequence
  bool private_ = false;        // a private marker (< = > ?) or an intermediate byte came
  int saved_row_ = 1;
  int saved_col_ = 1;
  // The pen as colour codes build it.
  int fg_ = 7;  // 0-7
  int bg_ = 0;  // 0-7
  bool bold_ = false;
  bool blink_ = false;
  bool reverse_ = false;
};

// The text of a drawn screen: the rows that scrolled off, then the rows of
// the screen down to the cursor's row or the last row that is not blank,
// whichever is lower; each row's glyphs without its trailing blanks, the
// rows separated by "\n" (none after the last).
std::string drawn_text(const DrawnScreen& drawn);

}  // namespace vantrel::questionnaire
