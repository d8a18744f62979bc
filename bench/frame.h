// One frame of a recorded session: the cells a terminal showed once the
// program's output went quiet, its cursor and whether it rang. The byte-count
// benchmarks replay these frames through each way of drawing them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace vantrel::bench {

inline constexpr int kFrameRows = 25;
inline constexpr int kFrameCols = 80;

struct FrameCell {
  char32_t ch = U' ';
  int fg = 7;  // palette index 0..15
  int bg = 0;  // palette index 0..7
  bool blink = false;
  bool operator==(const FrameCell&) const = default;
};

enum class FrameCursor { kHidden, kUnderline, kBlock };

struct Frame {
  // What led to the frame, such as "type@name" for a character typed at the
  // end of the file name; no blanks.
  std::string label;
  std::size_t sent_bytes = 0;  // what the program really wrote for it
  bool bell = false;
  FrameCursor cursor = FrameCursor::kHidden;
  int cursor_row = 1;
  int cursor_col = 1;
  std::array<FrameCell, kFrameRows * kFrameCols> cells{};

  const FrameCell& at(int row, int col) const { return cells[(row - 1) * kFrameCols + col - 1]; }
  FrameCell& at(int row, int col) { return cells[(row - 1) * kFrameCols + col - 1]; }
};

// Whether two cells look alike: a blank's foreground and blink cannot be seen.
bool looks_same(const FrameCell& a, const FrameCell& b);
// Whether a terminal showing `shown` shows `want`: the cells, and the cursor
// where it is visible (its shape aside).
bool looks_same(const Frame& shown, const Frame& want);

// A plain text file: a header line per frame, then one line of cells per row.
bool write_frames(const std::string& path, const std::vector<Frame>& frames);
bool read_frames(const std::string& path, std::vector<Frame>& frames);

}  // namespace vantrel::bench
