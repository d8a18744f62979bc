// An X terminal's window picture read as cells: where the 80x25 cells lie
// in it, the colours and glyphs the emulator showed for the calibration
// screen in_terminal.sh draws, and how a cell's pixels differ from what the
// cell should show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/compat/cells.h"
#include "tests/compat/xwd.h"

namespace vantrel::compat {

// Where the cells are in a picture.
struct CellGeometry {
  int x = 0, y = 0;  // the top left pixel of cell 1,1
  int width = 0, height = 0;
};

// The column of row 1 whose background, bright magenta, the calibration
// screen shows once more in the last cell, 25,80.
inline constexpr int kMarkerColumn = 14;

// Finds the cells from the two cells in the marker's colour: the first
// pixel of that colour in reading order is the top left one of cell
// 1,kMarkerColumn, and the last the bottom right one of 25,80 (nothing
// else in the picture above row 1 or below row 25 has that colour). Each
// colour of the picture is tried; one counts when both cells are of it
// alone. The window's border, a tool bar or a scroll bar may be anywhere
// around the cells.
bool locate_cells(const Image& image, CellGeometry& geometry);

// A cell's pixels, row by row.
std::vector<std::uint32_t> cell_pixels(const Image& image, const CellGeometry& geometry, int row,
                                       int col);

// The colours an emulator showed for the calibration pattern: row 1 the
// sixteen backgrounds, row 2 the sixteen foregrounds (reversed), row 3 the
// default foreground (reversed), row 4 the default background.
struct Palette {
  std::uint32_t bg[16] = {};
  std::uint32_t fg[16] = {};
  std::uint32_t default_bg = 0;
  std::uint32_t default_fg = 0;

  std::uint32_t bg_rgb(int colour) const {
    return colour >= 0 && colour < 16 ? bg[colour] : default_bg;
  }
  std::uint32_t fg_rgb(int colour) const {
    return colour >= 0 && colour < 16 ? fg[colour] : default_fg;
  }
  // The palette's name of a colour seen as a background ("blue", "default"),
  // or its RGB.
  std::string bg_name(std::uint32_t rgb) const;
  std::string fg_name(std::uint32_t rgb) const;
};

// Reads the pattern; why says what is not right yet.
bool read_palette(const Image& image, const CellGeometry& geometry, Palette& palette,
                  std::string& why);

// The bytes that draw a screen as the calibration shows it: each cell's
// character in its colours (SGR 30-37, 90-97, 39 and 40-47, 100-107, 49),
// row by row from the top left, the cursor hidden. The emulator's picture
// of them is how it shows that screen: its glyphs with whatever their
// neighbours' edges add.
std::string screen_bytes(const Grid& screen);

// Whether the cell shows a glyph: not blank and not in its own background's
// colour.
bool shows_ink(const Cell& cell, const Palette& palette);

// What is wrong with the emulator's own drawing of a glyph on the
// calibration screen; empty when it is right. With a bitmap font
// (two_colour) it shows pixels of its foreground and, but for the full
// block, of its background. An emulator that smooths the edges mixes the
// two: its most inked pixel must lie from the background towards the
// foreground; the full block and the shades may cover the whole cell.
std::string drawn_glyph_problem(const std::vector<std::uint32_t>& pixels, const Cell& cell,
                                const Palette& palette, bool two_colour);

// What is wrong with the emulator's drawing of screen_bytes(screen) in the
// picture, as the palette says it should look: a cell without ink shows its
// background alone, one with ink as drawn_glyph_problem says. Empty when it
// is right.
std::string calibration_problem(const Image& image, const CellGeometry& geometry,
                                const Grid& screen, const Palette& palette, bool two_colour);

// How a cell of the picture differs from want, if it does:
// - a cell without ink shows its background alone;
// - where the emulator draws with a bitmap font (two_colour), each pixel is
//   the background or, where the glyph has ink, the foreground, with some
//   ink shown; a full block shows only ink;
// - the cell shows the very pixels the emulator drew for it on the
//   calibration screen of the same screen (drawn: null when there was none,
//   which is a difference of its own but with a bitmap font).
std::optional<Difference> cell_difference(const Image& image, const CellGeometry& geometry, int row,
                                          int col, const Cell& want, const Palette& palette,
                                          bool two_colour, const std::vector<std::uint32_t>* drawn);

}  // namespace vantrel::compat
