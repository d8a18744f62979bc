// A recorded frame as the program's own screen model, for replaying it
// through the program's renderer.
#pragma once

#include "bench/frame.h"
#include "console/text_screen.h"

namespace vantrel::bench {

console::TextScreen to_text_screen(const Frame& frame);

}  // namespace vantrel::bench
