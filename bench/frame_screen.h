// A recorded frame as the program's own screen model, for replaying it
// through the program's renderer.
#pragma once

#include "bench/frame.h"
#include "console/text_screen.h"

namespace vantrel::bench {

// next: the frame after it, whose glyph at the cursor gives the colours
// the program had set for what is typed there.
console::TextScreen to_text_screen(const Frame& frame, const Frame* next = nullptr);

}  // namespace vantrel::bench
