/*
 * Draws blocks of character cells straight into a console's screen buffer and sets its cursor.
 * Rows and columns come in counted from the window's top-left cell, and the window's place in the
 * buffer is added to them. That place is looked up at construction and by find_window only, so
 * after the window moves within its buffer find_window must run before the next draw.
 */
#include "platform/windows/console_cells.h"

#include <array>

namespace vantrel::platform {

namespace {

// The cursor's height in percent of the cell: a line at the bottom in
// overwrite mode, the lower half in insert mode.
constexpr DWORD kUnderlineSize = 15;
constexpr DWORD kBlockSize = 50;

}  // namespace

ConsoleCells::ConsoleCells(HANDLE screen) : screen_(screen) {
  find_window();
}

void ConsoleCells::find_window() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // A failed query leaves the last known origin, at first (0, 0).
  if (GetConsoleScreenBufferInfo(screen_, &info)) origin_ = {info.srWindow.Left, info.srWindow.Top};
}

bool ConsoleCells::write_cells(int row, int col, int rows, int cols,
                               const console::ConsoleCell* cells) {
  // The caller keeps rows * cols within one full screen, the size of this block.
  std::array<CHAR_INFO, console::kRows * console::kCols> block;
  const int count = rows * cols;
  for (int i = 0; i < count; ++i) {
    block[i].Char.UnicodeChar = static_cast<WCHAR>(cells[i].ch);
    block[i].Attributes = cells[i].attr;
  }
  const SHORT left = static_cast<SHORT>(origin_.X + col);
  const SHORT top = static_cast<SHORT>(origin_.Y + row);
  // The region's edges are inclusive: 80 columns from left 0 end at 79.
  SMALL_RECT region{left, top, static_cast<SHORT>(left + cols - 1),
                    static_cast<SHORT>(top + rows - 1)};
  return WriteConsoleOutputW(screen_, block.data(),
                             COORD{static_cast<SHORT>(cols), static_cast<SHORT>(rows)}, COORD{0, 0},
                             &region) != 0;
}

bool ConsoleCells::clear_window(int rows, int cols) {
  // Row by row, since a fill runs on into the next buffer line, and the buffer may be wider than
  // the window.
  for (int r = 0; r < rows; ++r) {
    const COORD at{origin_.X, static_cast<SHORT>(origin_.Y + r)};
    DWORD n = 0;
    if (!FillConsoleOutputCharacterW(screen_, L' ', static_cast<DWORD>(cols), at, &n) ||
        !FillConsoleOutputAttribute(screen_, console::console_attribute(console::make_attr(7, 0)),
                                    static_cast<DWORD>(cols), at, &n))
      return false;
  }
  return true;
}

bool ConsoleCells::move_cursor(int row, int col) {
  return SetConsoleCursorPosition(screen_, COORD{static_cast<SHORT>(origin_.X + col),
                                                 static_cast<SHORT>(origin_.Y + row)}) != 0;
}

bool ConsoleCells::set_cursor_shape(console::CursorShape shape) {
  CONSOLE_CURSOR_INFO cursor{};
  cursor.bVisible = shape != console::CursorShape::kHidden;
  // The console takes sizes from 1 to 100 only, so a hidden cursor gets one too.
  cursor.dwSize = shape == console::CursorShape::kBlock ? kBlockSize : kUnderlineSize;
  return SetConsoleCursorInfo(screen_, &cursor) != 0;
}

void ConsoleCells::ring_bell() {
  // The console's own bell; a console that would print the byte instead
  // gets the system's sound.
  DWORD mode = 0;
  DWORD n = 0;
  if (GetConsoleMode(screen_, &mode) && (mode & ENABLE_PROCESSED_OUTPUT) != 0)
    WriteConsoleW(screen_, L"\a", 1, &n, nullptr);
  else
    MessageBeep(MB_OK);
}

}  // namespace vantrel::platform
