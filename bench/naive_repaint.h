// A naive way to draw: every frame repainted whole.
#pragma once

#include <string>

#include "bench/frame.h"

namespace vantrel::bench {

// Per frame: home, then all 2000 cells in reading order (the terminal's
// wrap takes the cursor on), a full SGR (reset, foreground, background,
// blink) wherever the colours differ from the cell before, then the cursor
// put in place and shown or hidden, the bell.
class NaiveRepaint {
 public:
  // The bytes that draw frame.
  std::string draw(const Frame& frame);

 private:
  bool pen_known_ = false;
  FrameCell pen_;
  int visible_ = -1;  // -1: unknown
  FrameCursor shape_ = FrameCursor::kHidden;
};

}  // namespace vantrel::bench
