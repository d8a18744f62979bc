/*
 * Turns a stream of bytes into the cells and cursor of a screen, through a three-state parser
 * whose state is kept between calls of feed. Plain bytes become glyphs in the current pen; a
 * finished control sequence moves the cursor, erases cells or changes parts of the pen. Both work
 * on the one screen held in drawn_, where rows pushed off the top are counted and, when text is
 * wanted, kept. drawn_text then joins those rows with what is left on the screen.
 */
#include "questionnaire/ansi_screen.h"

#include <algorithm>

namespace vantrel::questionnaire {
namespace {

using console::Attr;
using console::Cell;
using console::kCols;
using console::kRows;

constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kReturn = 13;
constexpr std::uint8_t kEscape = 27;
constexpr int kTabWidth = 8;
constexpr int kLargest = 9999;  // numbers are held here, far past any edge

// ANSI numbers its eight colours red-first, the PC palette blue-first.
constexpr int kPcColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr Cell kBlank{' ', console::make_attr(7, 0)};

bool is_blank(std::uint8_t ch) {
  return ch == ' ' || ch == 0 || ch == 255;
}

// A row's glyphs without its trailing blanks.
void append_row(std::string& out, const CallerScreen::Row& row) {
  std::size_t end = row.size();
  while (end > 0 && is_blank(row[end - 1].ch)) --end;
  for (std::size_t i = 0; i < end; ++i) out += static_cast<char>(row[i].ch);
}

}  // namespace

// s_ refers into this object's own drawn_, so drawn_ must stay declared before it.
AnsiScreen::AnsiScreen(const CallerScreen& start, bool colors)
    : drawn_{start, 0, {}}, s_(drawn_.screen), colors_(colors) {
  // Cells are indexed by row - 1 and col - 1 without a check, so the cursor has to start, and
  // stay, within the screen.
  s_.row = std::clamp(s_.row, 1, kRows);
  s_.col = std::clamp(s_.col, 1, kCols);
  fg_ = console::attr_fg(s_.pen) & 7;
  bold_ = (console::attr_fg(s_.pen) & 8) != 0;
  bg_ = console::attr_bg(s_.pen);
  blink_ = console::attr_blink(s_.pen);
}

void AnsiScreen::feed(std::string_view bytes) {
  for (char c : bytes) byte(static_cast<std::uint8_t>(c));
}

void AnsiScreen::byte(std::uint8_t b) {
  switch (state_) {
    case State::kEscape:
      // Set before the test, so that only '[' leads on into a sequence and a second ESC starts
      // afresh below.
      state_ = State::kText;
      if (b == '[') {
        state_ = State::kSequence;
        numbers_.fill(kMissing);
        number_count_ = 1;
        any_parameter_ = false;
        private_ = false;
        return;
      }
      break;  // the ESC alone is dropped; this byte is read as ever
    case State::kSequence:
      if (b >= '0' && b <= '9') {
        int& n = numbers_[static_cast<std::size_t>(number_count_ - 1)];
        // The cap comes after each digit, so a long run of digits cannot overflow the int, nor can
        // a cursor move that adds the number.
        n = std::min((n == kMissing ? 0 : n) * 10 + (b - '0'), kLargest);
        any_parameter_ = true;
        return;
      }
      if (b == ';') {
        if (number_count_ < kMaxNumbers) ++number_count_;
        any_parameter_ = true;
        return;
      }
      if ((b >= 0x3c && b <= 0x3f) || (b >= 0x20 && b <= 0x2f)) {
        private_ = true;
        any_parameter_ = true;
        return;
      }
      state_ = State::kText;
      if (b >= 0x40 && b <= 0x7e) {
        // A private sequence is still read up to its final byte, so that none of it is drawn as
        // glyphs.
        if (!private_) sequence(static_cast<char>(b));
        return;
      }
      break;  // a byte no sequence holds ends it and is read as ever
    case State::kText:
      break;
  }
  switch (b) {
    case kEscape:
      state_ = State::kEscape;
      return;
    case kReturn:
      s_.col = 1;
      s_.wrap_pending = false;
      return;
    case kLineFeed:
      s_.wrap_pending = false;
      new_line();
      return;
    case kTab:
      s_.wrap_pending = false;
      s_.col = std::min(s_.col + kTabWidth, kCols);
      return;
    default:
      glyph(b);
      return;
  }
}

void AnsiScreen::glyph(std::uint8_t b) {
  // Only a starting screen can bring this flag in set; glyphs drawn here wrap at once and never
  // set it.
  if (s_.wrap_pending) {
    s_.wrap_pending = false;
    new_line();
  }
  s_.cells[static_cast<std::size_t>(s_.row - 1)][static_cast<std::size_t>(s_.col - 1)] =
      Cell{b, pen()};
  if (++s_.col > kCols) new_line();
}

void AnsiScreen::new_line() {
  s_.col = 1;
  if (s_.row < kRows)
    ++s_.row;
  else
    scroll();
}

void AnsiScreen::scroll() {
  // The top row has to be taken before the move below overwrites it.
  if (s_.as_text) {
    append_row(drawn_.scrolled_text, s_.cells[0]);
    drawn_.scrolled_text += '\n';
  }
  std::move(s_.cells.begin() + 1, s_.cells.end(), s_.cells.begin());
  s_.cells.back().fill(kBlank);
  ++drawn_.scrolled;
}

int AnsiScreen::count(int i, int fallback) const {
  const int n = i < number_count_ ? numbers_[static_cast<std::size_t>(i)] : kMissing;
  return n == kMissing || n == 0 ? fallback : n;
}

// Both ends are included and the rows between are cleared whole: from 3,10 to 5,20 clears columns
// 10-80 of row 3, all of row 4 and columns 1-20 of row 5.
void AnsiScreen::erase(int row_from, int col_from, int row_to, int col_to) {
  for (int r = row_from; r <= row_to; ++r) {
    const int first = r == row_from ? col_from : 1;
    const int last = r == row_to ? col_to : kCols;
    for (int c = first; c <= last; ++c)
      s_.cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] = kBlank;
  }
}

void AnsiScreen::sequence(char final) {
  const int n = count(0, 1);
  // Kept apart from n, because for the erases 0 is a mode of its own, which count would turn into
  // 1.
  const int mode = numbers_[0] == kMissing ? 0 : numbers_[0];
  // Colour codes do not move the cursor, so a wrap still due survives them.
  if (final != 'm') s_.wrap_pending = false;
  switch (final) {
    case 'A':
      s_.row = std::max(s_.row - n, 1);
      return;
    case 'B':
      s_.row = std::min(s_.row + n, kRows);
      return;
    case 'C':
      s_.col = std::min(s_.col + n, kCols);
      return;
    case 'D':
      s_.col = std::max(s_.col - n, 1);
      return;
    case 'H':
    case 'f':
      s_.row = std::min(count(0, 1), kRows);
      s_.col = std::min(count(1, 1), kCols);
      return;
    case 's':
      saved_row_ = s_.row;
      saved_col_ = s_.col;
      return;
    case 'u':
      s_.row = saved_row_;
      s_.col = saved_col_;
      return;
    case 'J':
      if (mode == 0) erase(s_.row, s_.col, kRows, kCols);
      if (mode == 1) erase(1, 1, s_.row, s_.col);
      if (mode == 2) {
        erase(1, 1, kRows, kCols);
        s_.row = 1;
        s_.col = 1;
      }
      return;
    case 'K':
      if (mode == 0) erase(s_.row, s_.col, s_.row, kCols);
      if (mode == 1) erase(s_.row, 1, s_.row, s_.col);
      if (mode == 2) erase(s_.row, 1, s_.row, kCols);
      return;
    case 'm':
      if (colors_) colors();
      return;
    default:
      return;  // 24-bit colours (t) and every other sequence
  }
}

void AnsiScreen::colors() {
  // ESC[m alone resets; in ESC[;m the numbers stay kMissing, which matches no branch below.
  if (!any_parameter_) {
    fg_ = 7, bg_ = 0, bold_ = blink_ = reverse_ = false;
    return;
  }
  for (int i = 0; i < number_count_; ++i) {
    const int n = numbers_[static_cast<std::size_t>(i)];
    if (n == 0) {
      fg_ = 7, bg_ = 0, bold_ = blink_ = reverse_ = false;
    } else if (n == 1) {
      bold_ = true;
    } else if (n == 5 || n == 6) {
      blink_ = true;
    } else if (n == 7) {
      reverse_ = true;
    } else if (n == 22) {
      bold_ = false;
    } else if (n == 25) {
      blink_ = false;
    } else if (n == 27) {
      reverse_ = false;
    } else if (n >= 30 && n <= 37) {
      fg_ = kPcColor[n - 30];
    } else if (n == 39) {
      fg_ = 7;
    } else if (n >= 40 && n <= 47) {
      bg_ = kPcColor[n - 40];
    } else if (n == 49) {
      bg_ = 0;
    }
  }
}

// Reverse swaps only the base colours, before bold and blink are added. ESC[1;33;44m gives
// foreground 6 + 8 = 14 on 1; with 7 added it is 1 + 8 = 9 on 6.
Attr AnsiScreen::pen() const {
  const int fg = reverse_ ? bg_ : fg_;
  const int bg = reverse_ ? fg_ : bg_;
  return static_cast<Attr>(console::make_attr(fg | (bold_ ? 8 : 0), bg) | (blink_ ? 0x80 : 0));
}

std::string drawn_text(const DrawnScreen& drawn) {
  const CallerScreen& s = drawn.screen;
  // The cursor's row is the least that is written: with the cursor on row 5 and the lowest glyph
  // on row 12, the text runs to row 12.
  int last = s.row;
  for (int r = kRows; r > last; --r) {
    const auto& row = s.cells[static_cast<std::size_t>(r - 1)];
    if (std::any_of(row.begin(), row.end(), [](const Cell& c) { return !is_blank(c.ch); })) {
      last = r;
      break;
    }
  }
  // Each scrolled row already ends in a newline, so the screen's first row follows directly.
  std::string text = drawn.scrolled_text;
  for (int r = 1; r <= last; ++r) {
    append_row(text, s.cells[static_cast<std::size_t>(r - 1)]);
    if (r < last) text += '\n';
  }
  return text;
}

}  // namespace vantrel::questionnaire
