// A picture of a text screen as the reference renderer draws it (a PNG of
// 8x16 cells), read back cell by cell against glyphs the same renderer drew
// from a calibration file of all 256 glyphs in known colours.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::reference {

inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kColumns = 80;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  int rows() const { return height / kCellHeight; }
};

// Reads a PNG file; nothing when it cannot be read.
std::optional<Picture> read_png(const std::string& path);

// One cell as the screen model holds it: a code page 437 byte and the two
// colours it is seen in (0-15 each, the PC palette).
struct ScreenCell {
  std::uint8_t ch = ' ';
  int fg = 7;
  int bg = 0;
};

// What a cell of a picture was read as: a glyph of the calibration whose
// pixels it has, in two palette colours; solid cells read as a blank.
struct ReadCell {
  bool known = false;  // false: no glyph of the calibration in palette colours
  std::uint8_t ch = ' ';
  int fg = 7;
  int bg = 0;
};

class Glyphs {
 public:
  // The bytes of a binary-screen file (a byte and an attribute per cell,
  // 80 cells a row) that holds every glyph white on black, then every
  // colour as a full block and as a background.
  static std::string calibration_file();
  // Reads the glyphs and the palette from the reference's picture of it.
  static std::optional<Glyphs> from_calibration(const Picture& picture);

  // Whether the picture's cell (row, col from 1) looks as `want` would;
  // a cell below the picture's end is blank black.
  bool looks_like(const Picture& picture, int row, int col, const ScreenCell& want) const;
  ReadCell read(const Picture& picture, int row, int col) const;

 private:
  using Mask = std::bitset<kCellWidth * kCellHeight>;
  std::array<Mask, 256> masks_;
  std::array<std::uint32_t, 16> palette_{};
};

}  // namespace vantrel::reference
