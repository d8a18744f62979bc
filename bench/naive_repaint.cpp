/*
 * Turns a frame into one string that writes each cell from home on, while the pen, cursor shape
 * and visibility carry over between calls, so the strings must reach the terminal in order with
 * none left out.
 */
#include "bench/naive_repaint.h"

#include "bench/sequences.h"
#include "tests/support/vterm_screen.h"

namespace vantrel::bench {

std::string NaiveRepaint::draw(const Frame& frame) {
  std::string out = cursor_position(1, 1);
  for (const FrameCell& cell : frame.cells) {
    if (!pen_known_ || pen_.fg != cell.fg || pen_.bg != cell.bg || pen_.blink != cell.blink) {
      out += kCsi;
      out += "0;" + foreground(cell.fg) + ';' + background(cell.bg) + (cell.blink ? ";5" : "");
      out += 'm';
      pen_ = cell;
      pen_known_ = true;
    }
    out += testing::utf8(cell.ch);
  }
  const bool visible = frame.cursor != FrameCursor::kHidden;
  if (visible) {
    out += std::string(kCsi) + std::to_string(frame.cursor_row) + ';' +
           std::to_string(frame.cursor_col) + 'H';
    if (frame.cursor != shape_)
      out += frame.cursor == FrameCursor::kBlock ? kBlockCursor : kUnderlineCursor;
    shape_ = frame.cursor;
  }
  // The initial -1 equals neither 0 nor 1, so the first frame sends show or hide either way.
  if (visible_ != static_cast<int>(visible)) out += visible ? kShowCursor : kHideCursor;
  visible_ = visible;
  if (frame.bell) out += '\a';
  return out;
}

}  // namespace vantrel::bench
