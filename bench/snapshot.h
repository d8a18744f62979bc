// What the emulator shows, as a frame. A frame has no default colours: the
// terminal's own are taken as 7 on 0.
#pragma once

#include <cstddef>
#include <string>

#include "bench/frame.h"
#include "tests/support/vterm_screen.h"

namespace vantrel::bench {

FrameCell frame_cell(const testing::VtermScreen& screen, int row, int col);

// The screen, its cursor and `bell`, whether it rang for this frame.
Frame snapshot(const testing::VtermScreen& screen, std::string label, std::size_t sent_bytes,
               bool bell = false);

}  // namespace vantrel::bench
