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

// Draws each frame through ncurses on a pipe (the terminal `term`, 80x25,
// UTF-8): every cell as a wide character in a colour pair of its own
// foreground and background (whole rows with mvadd_wchnstr; a bright
// foreground as the bold of a dark one where the entry has 8 colours), the
// cursor moved and shown or hidden, beep() for the bell, refresh() per frame.
bool ncurses_replay(const std::vector<Frame>& frames, const char* term, NcursesBytes& out);

}  // namespace vantrel::bench
