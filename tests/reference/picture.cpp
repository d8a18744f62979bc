/*
 * Builds a calibration screen, learns glyph shapes and a palette from a picture of it, and then
 * checks or reads the cells of other pictures. The path runs from calibration_file() through the
 * renderer and read_png() to from_calibration(), whose Glyphs serves looks_like() and read().
 * Writer and reader share the cell layout below, so it must change for both at once. Pixels are
 * compared exactly: one shade of difference is a mismatch.
 */
#include "tests/reference/picture.h"

#include <png.h>

#include <algorithm>

namespace vantrel::reference {
namespace {

// The calibration's layout, in cells from 0 in reading order.
constexpr int kGlyphsAt = 0;                            // 256 glyphs, 15 on 0
// With 80 columns this is cell 320, the start of the fifth row. The glyphs end at cell 255, so
// cells 256 to 319 stay blank.
constexpr int kBlocksAt = 4 * kColumns;                 // 16 full blocks, colour n on 0
constexpr int kBackgroundsAt = kBlocksAt + 16;          // 16 blanks on colour n
constexpr int kCalibrationCells = kBackgroundsAt + 16;  // the rest of the row is blank
constexpr std::uint8_t kFullBlock = 0xdb;

// Cells count from 0 here, unlike the rows and columns from 1 in looks_like() and read(). Cell 337
// is column 17 of row 4, so its top left pixel is at x 136, y 64.
std::uint32_t cell_pixel(const Picture& picture, int cell, int x, int y) {
  return picture.at(cell % kColumns * kCellWidth + x, cell / kColumns * kCellHeight + y);
}

}  // namespace

std::optional<Picture> read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  // The format must be set between the two libpng calls: PNG_IMAGE_SIZE and the final read both
  // depend on it. RGB gives three bytes a pixel without padding, which the loop below relies on.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(rgb.size() / 3);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] =
        static_cast<std::uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
  return picture;
}

std::string Glyphs::calibration_file() {
  // Rounds up to whole rows: 352 cells give 431 / 80 = 5 rows, so 800 bytes.
  const int rows = (kCalibrationCells + kColumns - 1) / kColumns;
  std::string bytes(static_cast<std::size_t>(rows * kColumns * 2), '\0');
  auto put = [&](int cell, std::uint8_t ch, std::uint8_t attr) {
    bytes[static_cast<std::size_t>(2 * cell)] = static_cast<char>(ch);
    bytes[static_cast<std::size_t>(2 * cell + 1)] = static_cast<char>(attr);
  };
  for (int cell = 0; cell < rows * kColumns; ++cell) put(cell, ' ', 0x07);
  for (int ch = 0; ch < 256; ++ch) put(kGlyphsAt + ch, static_cast<std::uint8_t>(ch), 0x0f);
  for (int n = 0; n < 16; ++n) {
    put(kBlocksAt + n, kFullBlock, static_cast<std::uint8_t>(n));
    // With iCE colours the top bit of the attribute is the bright half.
    put(kBackgroundsAt + n, ' ', static_cast<std::uint8_t>(n << 4));
  }
  return bytes;
}

// The width must be exactly 640 pixels, since cell numbers are turned into positions by 80
// columns; extra rows below the fifth do no harm. The palette is read first because the masks are
// cut out by comparing with its colour 15.
std::optional<Glyphs> Glyphs::from_calibration(const Picture& picture) {
  if (picture.width != kColumns * kCellWidth || picture.rows() * kColumns < kCalibrationCells)
    return std::nullopt;
  Glyphs g;
  for (int n = 0; n < 16; ++n) {
    g.palette_[static_cast<std::size_t>(n)] = cell_pixel(picture, kBlocksAt + n, 0, 0);
    // A renderer that takes the top bit as blinking draws background 8 as colour 0, which differs
    // from the full block in colour 8.
    if (cell_pixel(picture, kBackgroundsAt + n, 0, 0) != g.palette_[static_cast<std::size_t>(n)])
      return std::nullopt;  // not drawn with bright backgrounds
  }
  for (int ch = 0; ch < 256; ++ch) {
    Mask& mask = g.masks_[static_cast<std::size_t>(ch)];
    for (int y = 0; y < kCellHeight; ++y)
      for (int x = 0; x < kCellWidth; ++x)
        mask[static_cast<std::size_t>(y * kCellWidth + x)] =
            cell_pixel(picture, kGlyphsAt + ch, x, y) == g.palette_[15];
  }
  return g;
}

bool Glyphs::looks_like(const Picture& picture, int row, int col, const ScreenCell& want) const {
  const Mask& mask = masks_[want.ch];
  const std::uint32_t fg = palette_[static_cast<std::size_t>(want.fg & 15)];
  const std::uint32_t bg = palette_[static_cast<std::size_t>(want.bg & 15)];
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const std::uint32_t wanted = mask[static_cast<std::size_t>(y * kCellWidth + x)] ? fg : bg;
      // Rows past the picture's end count as colour 0, so a wanted blank on black still matches
      // there.
      const std::uint32_t got = row <= picture.rows() ? picture.at((col - 1) * kCellWidth + x,
                                                                   (row - 1) * kCellHeight + y)
                                                      : palette_[0];
      if (got != wanted) return false;
    }
  }
  return true;
}

// Tells a cell's glyph from its pixels alone, so cells that look the same read the same: a full
// block comes back as a blank on its colour. When several glyphs share a mask, the lowest byte
// wins.
ReadCell Glyphs::read(const Picture& picture, int row, int col) const {
  if (row > picture.rows()) return ReadCell{true, ' ', 7, 0};
  std::array<std::uint32_t, kCellWidth * kCellHeight> pixels{};
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x)
      pixels[static_cast<std::size_t>(y * kCellWidth + x)] =
          picture.at((col - 1) * kCellWidth + x, (row - 1) * kCellHeight + y);
  const auto colour = [&](std::uint32_t rgb) {
    const auto at = std::find(palette_.begin(), palette_.end(), rgb);
    return at == palette_.end() ? -1 : static_cast<int>(at - palette_.begin());
  };
  const std::uint32_t first = pixels[0];
  const auto other =
      std::find_if(pixels.begin(), pixels.end(), [&](std::uint32_t p) { return p != first; });
  if (other == pixels.end()) {
    const int bg = colour(first);
    return ReadCell{bg >= 0, ' ', 7, std::max(bg, 0)};
  }
  const std::uint32_t second = *other;
  if (std::any_of(pixels.begin(), pixels.end(),
                  [&](std::uint32_t p) { return p != first && p != second; }))
    return ReadCell{};
  // Either colour may be the foreground, so both ways are tried, the top left pixel's colour
  // first. If the font holds two glyphs that are exact inverses, a cell of one may therefore read
  // as the other with its colours swapped; looks_like() accepts either.
  for (const auto& [fg, bg] : {std::pair{first, second}, std::pair{second, first}}) {
    Mask mask;
    for (std::size_t i = 0; i < pixels.size(); ++i) mask[i] = pixels[i] == fg;
    const auto at = std::find(masks_.begin(), masks_.end(), mask);
    if (at != masks_.end() && colour(fg) >= 0 && colour(bg) >= 0)
      return ReadCell{true, static_cast<std::uint8_t>(at - masks_.begin()), colour(fg), colour(bg)};
  }
  return ReadCell{};
}

}  // namespace vantrel::reference
