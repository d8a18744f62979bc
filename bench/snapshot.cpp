/*
 * Copies an emulator's screen into a Frame: snapshot stores the label, byte count, bell and
 * cursor, then has frame_cell convert each cell, with rows and columns counted from 1. A negative
 * colour becomes 7 for a foreground and 0 for a background.
 */
#include "bench/snapshot.h"

#include <vterm.h>

#include <utility>

namespace vantrel::bench {

namespace {

// For the emulator's default colour, or one outside the palette.
constexpr int kDefaultFg = 7;
constexpr int kDefaultBg = 0;

}  // namespace

FrameCell frame_cell(const testing::VtermScreen& screen, int row, int col) {
  const testing::TermCell c = screen.cell(row, col);
  FrameCell out;
  out.ch = c.ch;
  out.fg = c.fg < 0 ? kDefaultFg : c.fg;
  out.bg = c.bg < 0 ? kDefaultBg : c.bg;
  out.blink = c.blink;
  return out;
}

Frame snapshot(const testing::VtermScreen& screen, std::string label, std::size_t sent_bytes,
               bool bell) {
  Frame f;
  f.label = std::move(label);
  f.sent_bytes = sent_bytes;
  f.bell = bell;
  // Visibility is asked first, so a hidden cursor is kHidden whatever its shape; a visible one
  // that is not an underline counts as a block.
  if (!screen.cursor_visible())
    f.cursor = FrameCursor::kHidden;
  else if (screen.cursor_shape() == VTERM_PROP_CURSORSHAPE_UNDERLINE)
    f.cursor = FrameCursor::kUnderline;
  else
    f.cursor = FrameCursor::kBlock;
  f.cursor_row = screen.cursor_row();
  f.cursor_col = screen.cursor_col();
  for (int r = 1; r <= kFrameRows; ++r)
    for (int c = 1; c <= kFrameCols; ++c) f.at(r, c) = frame_cell(screen, r, c);
  return f;
}

}  // namespace vantrel::bench
