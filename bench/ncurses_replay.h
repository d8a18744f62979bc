// The bytes ncurses sends to draw the same frames: the reference for a
// program that cares about slow links.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bench/frame.h"

namespace vantrel::bench {

struct NcursesBytes {
  std::string version;
  std::string setup;                // newterm, colours, the refresh of the empty screen
  std::vector<std::string> frames;  // from the first frame's refresh on, per frame
};

// Draws each frame through ncurses on a pipe (TERM xterm-256color, 80x25,
// UTF-8): every cell as a wide character in one of 128 colour pairs (whole
// rows with mvadd_wchnstr), the cursor moved and shown or hidden, beep() for
// the bell, refresh() per frame.
bool ncurses_replay(const std::vector<Frame>& frames, NcursesBytes& out);

}  // namespace vantrel::bench
