#include "bench/frame_screen.h"

#include <array>
#include <string>

#include "bench/snapshot.h"
#include "console/cp437.h"
#include "console/renderer.h"
#include "tests/support/vterm_screen.h"

namespace vantrel::bench {

namespace {

// The program's colour number behind each palette index of the terminal.
struct Palette {
  std::array<int, 16> fg{};
  std::array<int, 8> bg{};
};

// Found by drawing each colour through the renderer into the emulator, so
// that the replay holds whatever order the renderer sends colours in.
const Palette& palette() {
  static const Palette table = [] {
    Palette p;
    for (int i = 0; i < 16; ++i) p.fg[i] = i;
    for (int i = 0; i < 8; ++i) p.bg[i] = i;
    for (int colour = 0; colour < 16; ++colour) {
      console::TextScreen screen;
      screen.set_cell(1, 1, console::Cell{'X', console::make_attr(colour, colour & 7)});
      console::Renderer renderer;
      std::string out;
      renderer.render(screen, false, out);
      testing::VtermScreen terminal(kFrameRows, kFrameCols);
      terminal.feed(out);
      const FrameCell shown = frame_cell(terminal, 1, 1);
      p.fg[shown.fg & 15] = colour;
      if (colour < 8) p.bg[shown.bg & 7] = colour;
    }
    return p;
  }();
  return table;
}

}  // namespace

console::TextScreen to_text_screen(const Frame& frame, const Frame* next) {
  const Palette& p = palette();
  console::TextScreen screen;
  for (int r = 1; r <= kFrameRows; ++r) {
    for (int c = 1; c <= kFrameCols; ++c) {
      const FrameCell& cell = frame.at(r, c);
      // The program's blink is foreground 16..31.
      const int fg = p.fg[cell.fg & 15] + (cell.blink ? 16 : 0);
      const std::uint8_t byte = console::cp437_from_unicode(cell.ch).value_or('?');
      screen.set_cell(r, c, console::Cell{byte, console::make_attr(fg, p.bg[cell.bg & 7])});
    }
  }
  // The label line is hidden during the session, so row 25 is addressable.
  screen.move_to(frame.cursor_row, frame.cursor_col);
  // The program's current colours, which a frame does not show: those of
  // the glyph the next frame has at the cursor (the character typed next),
  // else those of the blank at the cursor.
  const FrameCell* here = &frame.at(frame.cursor_row, frame.cursor_col);
  if (next != nullptr) {
    const FrameCell& typed = next->at(frame.cursor_row, frame.cursor_col);
    if (typed.ch != U' ') here = &typed;
  }
  screen.set_color(p.fg[here->fg & 15] + (here->ch != U' ' && here->blink ? 16 : 0),
                   p.bg[here->bg & 7]);
  switch (frame.cursor) {
    case FrameCursor::kHidden:
      screen.set_cursor_shape(console::CursorShape::kHidden);
      break;
    case FrameCursor::kUnderline:
      screen.set_cursor_shape(console::CursorShape::kUnderline);
      break;
    case FrameCursor::kBlock:
      screen.set_cursor_shape(console::CursorShape::kBlock);
      break;
  }
  return screen;
}

}  // namespace vantrel::bench
