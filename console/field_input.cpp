#include "console/field_input.h"

#include "console/console.h"
#include "console/text_screen.h"

namespace vantrel::console {
namespace {

constexpr std::uint8_t kCtrlC = 3;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kDelete = 127;
constexpr std::uint8_t kFirstPrintable = 32;

// Takes the last character back from the screen: the cursor one cell back
// (from the pending-wrap column it stays in column 80), a blank there.
void erase_last(TextScreen& screen) {
  int row = screen.row();
  int col = screen.col();
  if (col == kPendingWrap) {
    col = kCols;
  } else if (col > 1) {
    --col;
  } else if (row > 1) {
    --row;
    col = kCols;
  }
  screen.move_to(row, col);
  screen.put_glyph(' ');
  screen.move_to(row, col);
}

}  // namespace

std::string field_input(Console& c, std::size_t max_length, bool capitalise) {
  TextScreen* screen = c.screen();
  std::string line;
  for (;;) {
    if (screen) screen->set_cursor_shape(CursorShape::kUnderline);
    Key key;
    if (c.next_line_key(key) == Console::Read::kEndOfInput) {
      if (screen) screen->set_cursor_shape(CursorShape::kHidden);
      throw ProgramEnd{EndReason::kEndOfInput, std::nullopt, c.current_line()};
    }
    const bool control = !key.extended && !key.is_glyph;
    if (control && key.code == kEnter) break;
    if (control && key.code == kCtrlC) {
      if (screen) screen->set_cursor_shape(CursorShape::kHidden);
      throw ProgramEnd{EndReason::kBreak, std::nullopt, c.current_line()};
    }
    if (control && (key.code == kBackspace || key.code == kDelete)) {
      if (line.empty()) continue;
      line.pop_back();
      if (screen) erase_last(*screen);
      continue;
    }
    // Extended keys and the other control keys do nothing; a glyph the code
    // page lacks (code 0) is no character.
    if (key.extended || key.code == 0 || (control && key.code < kFirstPrintable)) continue;
    if (line.size() >= max_length) {
      c.print("\a", false, false);
      continue;
    }
    char ch = static_cast<char>(key.code);
    if (capitalise && (line.empty() || line.back() == ' ') && ch >= 'a' && ch <= 'z')
      ch = static_cast<char>(ch - 'a' + 'A');
    line += ch;
    if (screen) screen->put_glyph(static_cast<std::uint8_t>(ch));
  }
  if (screen) {
    screen->set_cursor_shape(CursorShape::kHidden);
    screen->line_break();
  }
  c.echo_answer(line);
  return line;
}

}  // namespace vantrel::console
