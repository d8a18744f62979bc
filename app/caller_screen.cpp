#include "app/caller_screen.h"

namespace vantrel::app {

questionnaire::CallerScreen caller_screen_of(const console::TextScreen& screen) {
  questionnaire::CallerScreen s;
  for (int r = 1; r <= console::kRows; ++r)
    s.cells[static_cast<std::size_t>(r - 1)] = screen.row_cells(r);
  s.row = screen.row();
  // The screen model wraps late: a glyph in column 80 leaves it one past.
  s.wrap_pending = screen.col() == console::kPendingWrap;
  s.col = s.wrap_pending ? console::kCols : screen.col();
  s.pen = screen.attr();
  s.bright_backgrounds = screen.bright_backgrounds();
  return s;
}

void put_caller_screen(console::TextScreen& screen, const questionnaire::CallerScreen& drawn) {
  for (int r = 1; r <= console::kRows; ++r)
    for (int c = 1; c <= console::kCols; ++c)
      screen.set_cell(
          r, c, drawn.cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]);
  // A wrap still pending is one no byte of the file touched: the cursor
  // stands where it stood.
  if (!drawn.wrap_pending) screen.move_to(drawn.row, drawn.col);
  screen.set_color(console::attr_fg(drawn.pen) + (console::attr_blink(drawn.pen) ? 16 : 0),
                   console::attr_bg(drawn.pen));
  screen.set_bright_backgrounds(drawn.bright_backgrounds);
}

}  // namespace vantrel::app
