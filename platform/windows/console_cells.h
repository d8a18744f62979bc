// The cells of a Windows console's window, written with the console API:
// no escape sequences, no change of the console's code page (the cells
// carry their Unicode characters), the cursor's shape as the console sets
// it.
#pragma once

#include <windows.h>

#include "console/cell_output.h"

namespace vantrel::platform {

class ConsoleCells final : public console::CellWriter {
 public:
  explicit ConsoleCells(HANDLE screen);

  void find_window() override;
  bool write_cells(int row, int col, int rows, int cols,
                   const console::ConsoleCell* cells) override;
  bool clear_window(int rows, int cols) override;
  bool move_cursor(int row, int col) override;
  bool set_cursor_shape(console::CursorShape shape) override;
  void ring_bell() override;

 private:
  HANDLE screen_;
  COORD origin_{0, 0};  // the window's top-left cell in the screen buffer
};

}  // namespace vantrel::platform
