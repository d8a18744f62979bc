// The fewest bytes that bring a terminal from one frame to the next by
// writing cells alone (no erase of lines, no scroll, so not a bound on what
// a terminal can be sent): only the cells whose look changed are written,
// in reading order, each move of the cursor and each change of colours at
// its cheapest. A blank's foreground and blink cannot be seen, so they never
// count. It writes the bytes, so that an emulator can check them.
#pragma once

#include <array>
#include <string>

#include "bench/frame.h"

namespace vantrel::bench {

class ChangedCells {
 public:
  // With allow_clear, each frame may also start with one erase of the whole
  // screen (SGR to a background and ESC [ 2 J), whichever is cheaper.
  explicit ChangedCells(bool allow_clear) : allow_clear_(allow_clear) {}

  // The bytes that draw frame.
  std::string draw(const Frame& frame);

 private:
  struct Pen {
    bool known = false;  // false: whatever the terminal had (a reset comes first)
    int fg = -1;         // -1: the terminal's default colour
    int bg = -1;
    bool blink = false;
  };
  // What the terminal shows, where its cursor is and its pen.
  struct State {
    std::array<FrameCell, kFrameRows * kFrameCols> cells{};
    std::array<bool, kFrameRows * kFrameCols> known{};  // the terminal's start is unknown
    int row = 0;                                        // 0: unknown
    int col = 0;
    bool pending_wrap = false;  // a glyph went to column 80; the next one wraps
    Pen pen;
  };

  void draw_cells(State& st, const Frame& frame, std::string& out) const;
  void erase_screen(State& st, const Frame& frame, std::string& out) const;
  // The cheapest move of the cursor; before_glyph: a glyph is written there next.
  void move(State& st, const Frame& frame, int row, int col, bool before_glyph,
            std::string& out) const;
  std::string horizontal(const State& st, const Frame& frame, int row, int col, int dr,
                         bool before_glyph) const;
  void set_pen(State& st, const FrameCell& want, std::string& out) const;

  bool allow_clear_;
  State state_;
  int visible_ = -1;  // -1: unknown
  bool shape_known_ = false;
  FrameCursor shape_ = FrameCursor::kHidden;
};

}  // namespace vantrel::bench
