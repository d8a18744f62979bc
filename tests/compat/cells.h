// An 80x25 screen as cells, as an emulator showed it or as libvterm shows
// the bytes it received, and the differences between two of them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::testing {
class VtermScreen;
}

namespace vantrel::compat {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
// Colours are the terminal's indexes 0..15 (0 black, 1 red, 4 blue, ...).
inline constexpr int kDefaultColour = -1;  // the terminal's own default
inline constexpr int kOtherColour = -2;    // a colour outside the 16 (256-colour, RGB)

struct Cell {
  char32_t ch = U' ';
  int fg = kDefaultColour;
  int bg = kDefaultColour;
  bool operator==(const Cell&) const = default;
};

struct Grid {
  std::array<Cell, kRows * kCols> cells{};
  // From 1, as the program counts them.
  int cursor_row = 1;
  int cursor_col = 1;
  bool cursor_visible = true;

  Cell& at(int row, int col) { return cells[(row - 1) * kCols + (col - 1)]; }
  const Cell& at(int row, int col) const { return cells[(row - 1) * kCols + (col - 1)]; }
  // The row's text as UTF-8, trailing blanks removed.
  std::string row_text(int row) const;
};

// A cell that shows only its background.
bool is_blank(char32_t ch);
// "blue", "light red", "default".
std::string colour_name(int colour);

Grid grid_of(const testing::VtermScreen& screen);

// One way in which a screen differs from the one wanted.
struct Difference {
  enum class Kind { kCharacter, kForeground, kBackground, kCursor };
  Kind kind;
  int row = 0, col = 0;
  std::string detail;  // "default, want blue"
};

// The differences of got from want: characters, the background of every
// cell, the foreground of cells that show one, and the cursor (its
// visibility, and its place when visible).
std::vector<Difference> compare_grids(const Grid& want, const Grid& got);

// "452 cells differ: 450 background (3,1 default, want blue; ...), ..."; empty for none.
std::string summarize(const std::vector<Difference>& differences);

}  // namespace vantrel::compat
