// Reading an X terminal's window picture as cells: finding the cells from
// the calibration pattern, the bytes of a calibration screen, and what
// counts as a cell shown wrong.
#include "tests/compat/pixels.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/vterm_screen.h"

namespace vantrel::compat {
namespace {

using Kind = Difference::Kind;

// None of the colours in test_palette, so the chrome around the cells cannot pass for the marker
// or for a cell of the pattern.
constexpr std::uint32_t kChrome = 0xeff0f1;  // a tool bar's grey
constexpr std::uint32_t kDefaultBg = 0x232627;
constexpr std::uint32_t kDefaultFg = 0xfcfcfc;

// A palette like Konsole's: black the same as the default background.
Palette test_palette() {
  Palette p;
  // The sixteen differ from each other, which the count of backgrounds in read_palette relies on.
  // Index 13, 0x8e44ad, is the marker's colour, and index 7 equals kDefaultFg.
  const std::uint32_t colours[16] = {0x232627, 0xed1515, 0x11d116, 0xf67400, 0x1d99f3, 0x9b59b6,
                                     0x1abc9c, 0xfcfcfc, 0x7f8c8d, 0xc0392b, 0x1cdc9a, 0xfdbc4b,
                                     0x3daee9, 0x8e44ad, 0x16a085, 0xffffff};
  for (int i = 0; i < 16; ++i) p.bg[i] = p.fg[i] = colours[i];
  p.default_bg = kDefaultBg;
  p.default_fg = kDefaultFg;
  return p;
}

// Rows and columns count from 1, pixels from 0, and nothing checks the bounds, so the image must
// already hold the whole cell. With g = {2, 30, 8, 17}, cell 1,5 covers x 34 to 41 and y 30 to 46.
void fill_cell(Image& image, const CellGeometry& g, int row, int col, std::uint32_t rgb) {
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      image.pixels[static_cast<std::size_t>(g.y + (row - 1) * g.height + y) * image.width + g.x +
                   (col - 1) * g.width + x] = rgb;
}

void set_pixel(Image& image, const CellGeometry& g, int row, int col, int x, int y,
               std::uint32_t rgb) {
  // The cast comes before the multiplication by the image's width, so the index is computed as
  // std::size_t. In 2x2 cells on an image 160 wide, pixel 1,1 of cell 3,4 is x 7, y 5, thus index
  // 5 * 160 + 7 = 807.
  image.pixels[static_cast<std::size_t>(g.y + (row - 1) * g.height + y) * image.width + g.x +
               (col - 1) * g.width + x] = rgb;
}

// A window of the given geometry with extra pixels of chrome beyond the
// cells on the right and below, showing the colour pattern of in_terminal.sh.
Image pattern_window(const CellGeometry& g, int right, int below) {
  const Palette p = test_palette();
  Image image;
  // The chrome on the left and above comes from g.x and g.y. For {5, 32, 8, 17} with 5 and 5
  // beyond, the window is 5 + 640 + 5 = 650 wide and 32 + 425 + 5 = 462 high.
  image.width = g.x + kCols * g.width + right;
  image.height = g.y + kRows * g.height + below;
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, kChrome);
  // The later fills paint over this one. What they leave alone, row 4 included, stays in the
  // default background, which is where the palette's default_bg is read.
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) fill_cell(image, g, r, c, kDefaultBg);
  for (int i = 0; i < 16; ++i) {
    fill_cell(image, g, 1, i + 1, p.bg[i]);
    // The pattern shows the foregrounds reversed, so a foreground colour fills its whole cell just
    // as a background does.
    fill_cell(image, g, 2, i + 1, p.fg[i]);
  }
  fill_cell(image, g, 3, 1, kDefaultFg);
  // Column 14 is index 13. Row 2 shows the same colour once more in column 14, which does no harm:
  // in reading order it lies between the first marker cell and this last one.
  fill_cell(image, g, kRows, kCols, p.bg[kMarkerColumn - 1]);
  return image;
}

struct LocateCase {
  const char* name;
  CellGeometry geometry;
  int right, below;
  std::function<void(Image&, const CellGeometry&)> change;  // made to the window
  bool found;
};

TEST(CompatPixels, FindsTheCellsWhereverTheWindowPutsThem) {
  // The loop calls change for each case, and calling an empty std::function throws, so the cases
  // that alter nothing need a function that does nothing.
  const auto none = [](Image&, const CellGeometry&) {};
  const std::vector<LocateCase> cases = {
      {"the window is the cells", {0, 0, 7, 13}, 0, 0, none, true},
      {"a border of one pixel", {1, 1, 7, 13}, 1, 1, none, true},
      {"one pixel more on the right and below", {0, 0, 7, 15}, 1, 1, none, true},
      {"a scroll bar on the left", {16, 2, 7, 13}, 2, 2, none, true},
      {"a tool bar above, with its own colours",
       {5, 32, 8, 17},
       5,
       5,
       [](Image& image, const CellGeometry&) {
         // The strip is at y 10, above the cells that begin at y 32, so the first blue pixel in
         // reading order is outside the cells. A search that trusted the first and last pixel of
         // just any colour would go wrong here.
         for (int x = 0; x < 40; ++x)
           image.pixels[static_cast<std::size_t>(10) * image.width + x] =
               0x1d99f3;  // the same blue as a background of the pattern
       },
       true},
      {"no corner cell",
       {1, 1, 7, 13},
       1,
       1,
       [](Image& image, const CellGeometry& g) { fill_cell(image, g, kRows, kCols, kDefaultBg); },
       false},
      {"a corner cell not of one colour",
       {1, 1, 7, 13},
       1,
       1,
       [](Image& image, const CellGeometry& g) {
         // Pixel 3,3 is inside the cell, so the marker's last pixel is still the bottom right one
         // and the geometry would come out right. What must refuse this window is the check that
         // the cell has one colour.
         set_pixel(image, g, kRows, kCols, 3, 3, kDefaultFg);
       },
       false},
      {"a cell of the pattern not of one colour",
       {1, 1, 7, 13},
       1,
       1,
       [](Image& image, const CellGeometry& g) { set_pixel(image, g, 1, 3, 0, 0, kChrome); },
       false},
  };
  // The last case leaves both marker cells whole and spoils just the corner pixel of cell 1,3, so
  // finding the marker is not enough for locate_cells to return true.
  for (const LocateCase& c : cases) {
    Image image = pattern_window(c.geometry, c.right, c.below);
    c.change(image, c.geometry);
    CellGeometry found;
    ASSERT_EQ(locate_cells(image, found), c.found) << c.name;
    // When no cells are expected, the contents of found are left unexamined.
    if (!c.found) continue;
    EXPECT_EQ(found.x, c.geometry.x) << c.name;
    EXPECT_EQ(found.y, c.geometry.y) << c.name;
    EXPECT_EQ(found.width, c.geometry.width) << c.name;
    EXPECT_EQ(found.height, c.geometry.height) << c.name;
  }
}

TEST(CompatPixels, ReadsThePaletteOfThePattern) {
  // The geometry is given directly rather than taken from locate_cells, so a failure here points
  // to read_palette.
  const CellGeometry g{2, 30, 8, 17};
  Image image = pattern_window(g, 2, 2);
  Palette palette;
  std::string why;
  ASSERT_TRUE(read_palette(image, g, palette, why)) << why;
  const Palette want = test_palette();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(palette.bg[i], want.bg[i]) << "background " << i;
    EXPECT_EQ(palette.fg[i], want.fg[i]) << "foreground " << i;
  }
  EXPECT_EQ(palette.default_fg, kDefaultFg);
  EXPECT_EQ(palette.default_bg, kDefaultBg);
  // Two backgrounds alike: the pattern is not all drawn yet.
  fill_cell(image, g, 1, 5, want.bg[4 - 1]);
  // Cell 1,5 shows colour 4 and now has the RGB of colour 3, which leaves 15 different values in
  // row 1.
  EXPECT_FALSE(read_palette(image, g, palette, why));
  EXPECT_EQ(why, "the pattern shows 15 backgrounds, not 16");
}

// The bytes of a calibration screen show that screen to libvterm: every
// colour's code, the default ones, glyphs beyond ASCII, the last cell.
TEST(CompatPixels, ScreenBytesDrawTheScreen) {
  Grid want;
  // The remainder less one runs from -1, the default colour, to 15. Cell 1,1 gets foreground 1 and
  // background 3; cell 1,16 gets the default foreground and background 1. The distance between the
  // two changes with the row, so the 25 rows of 80 columns hold each foreground with each
  // background.
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c)
      want.at(r, c) = Cell{U' ', (r + c) % 17 - 1, (r * 3 + c) % 17 - 1};
  const char32_t glyphs[] = {U'A', U'\u2550', U'\u2588', U'\u2591', U'\u00e9', U'~'};
  // Changes the characters but keeps the colours set above. Column 1 takes glyphs[1], column 6
  // takes 'A', and 48 columns give each glyph eight times.
  for (int c = 1; c <= 48; ++c) want.at(5, c).ch = glyphs[c % 6];
  // A character in the bottom right cell would show up a scroll: if drawing it moved the screen,
  // the rows would no longer match.
  want.at(kRows, kCols) = Cell{U'Z', 14, 4};
  // screen_bytes hides the cursor, so the wanted grid has to say the same or the comparison would
  // report the cursor.
  want.cursor_visible = false;
  testing::VtermScreen screen(kRows, kCols);
  screen.feed(screen_bytes(want));
  EXPECT_EQ(summarize(compare_grids(want, grid_of(screen))), "");
}

// A cell of 7x13: background, or a glyph with a stem of ink in column 3
// and, where smooth, a mixed pixel on each side of it.
constexpr CellGeometry kCell{0, 0, 7, 13};
// Averages each channel by itself, so no carry spills into the next one, and rounds down. Yellow
// 0xfdbc4b with blue 0x1d99f3 gives 0x8daa9f.
std::uint32_t mix(std::uint32_t a, std::uint32_t b) {
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) out |= (((a >> shift & 0xFF) + (b >> shift & 0xFF)) / 2) << shift;
  return out;
}
Image one_cell(std::uint32_t bg, std::uint32_t fg, bool glyph, bool smooth) {
  Image image;
  image.width = kCell.width;
  image.height = kCell.height;
  image.pixels.assign(static_cast<std::size_t>(kCell.width) * kCell.height, bg);
  // Without a glyph fg is not used. A full block is therefore made by passing the ink's colour as
  // bg.
  if (!glyph) return image;
  // The stem covers rows 2 to 10, so background remains above and below it.
  for (int y = 2; y < 11; ++y) {
    set_pixel(image, kCell, 1, 1, 3, y, fg);
    if (smooth) {
      set_pixel(image, kCell, 1, 1, 2, y, mix(fg, bg));
      set_pixel(image, kCell, 1, 1, 4, y, mix(fg, bg));
    }
  }
  return image;
}

struct CellCase {
  const char* name;
  Cell want;
  Image shown;
  bool two_colour;
  std::optional<Image> drawn;  // the calibration screen's picture of the cell
  std::optional<Kind> kind;    // the difference found, if any
};

TEST(CompatPixels, CellDifferenceSaysWhatShowsWrong) {
  const Palette p = test_palette();
  const std::uint32_t blue = p.bg[4], yellow = p.fg[11], red = p.fg[1];
  const Cell blank{U' ', 7, 4}, glyph{U'H', 11, 4}, block{U'\u2588', 11, 4};
  // The extra pixel is a mix of the glyph's own two colours, so it can be told as wrong only by
  // comparing it with the calibration picture.
  Image shifted = one_cell(blue, yellow, true, true);
  set_pixel(shifted, kCell, 1, 1, 6, 6, mix(yellow, blue));
  Image full = one_cell(yellow, yellow, false, false);
  Image block_gap = full;
  set_pixel(block_gap, kCell, 1, 1, 0, 12, blue);
  // Some cases show and calibrate with the very same picture and still expect a difference: with a
  // bitmap font a third colour, or a gap in a full block, is wrong even if the emulator drew it so
  // before.
  const std::vector<CellCase> cases = {
      {"a blank in its background", blank, one_cell(blue, 0, false, false), true, std::nullopt,
       std::nullopt},
      {"a blank in another background", blank, one_cell(red, 0, false, false), false,
       one_cell(blue, 0, false, false), Kind::kBackground},
      {"a bitmap glyph", glyph, one_cell(blue, yellow, true, false), true,
       one_cell(blue, yellow, true, false), std::nullopt},
      {"a bitmap glyph not on the calibration screen", glyph, one_cell(blue, yellow, true, false),
       true, std::nullopt, std::nullopt},
      {"a bitmap glyph in another colour", glyph, one_cell(blue, red, true, false), true,
       one_cell(blue, yellow, true, false), Kind::kForeground},
      {"a bitmap glyph with a third colour", glyph, one_cell(blue, yellow, true, true), true,
       one_cell(blue, yellow, true, true), Kind::kForeground},
      {"a bitmap glyph without ink", glyph, one_cell(blue, 0, false, false), true,
       one_cell(blue, yellow, true, false), Kind::kForeground},
      {"a smooth glyph as calibrated", glyph, one_cell(blue, yellow, true, true), false,
       one_cell(blue, yellow, true, true), std::nullopt},
      {"a smooth glyph with one pixel unlike the calibration", glyph, shifted, false,
       one_cell(blue, yellow, true, true), Kind::kForeground},
      {"a smooth glyph on another background", glyph, one_cell(red, yellow, true, true), false,
       one_cell(blue, yellow, true, true), Kind::kBackground},
      {"a smooth glyph not on the calibration screen", glyph, one_cell(blue, yellow, true, true),
       false, std::nullopt, Kind::kForeground},
      {"a full block all ink", block, full, true, full, std::nullopt},
      {"a bitmap full block with a gap", block, block_gap, true, block_gap, Kind::kForeground},
      {"a smooth full block as calibrated, gap and all", block, block_gap, false, block_gap,
       std::nullopt},
  };
  for (const CellCase& c : cases) {
    // Held in a named variable because cell_difference takes a pointer to the pixels, which must
    // stay alive during the call; a case without a calibration picture passes null.
    const std::optional<std::vector<std::uint32_t>> drawn =
        c.drawn ? std::optional(c.drawn->pixels) : std::nullopt;
    const std::optional<Difference> d =
        cell_difference(c.shown, kCell, 1, 1, c.want, p, c.two_colour, drawn ? &*drawn : nullptr);
    EXPECT_EQ(d.has_value(), c.kind.has_value()) << c.name << (d ? ": " + d->detail : "");
    // Both are tested first, since a mismatch in the check above does not stop the loop and either
    // optional may be empty.
    if (d && c.kind) {
      EXPECT_EQ(d->kind, *c.kind) << c.name << ": " << d->detail;
    }
  }
}

TEST(CompatPixels, CellDifferenceCountsThePixelsUnlikeTheCalibration) {
  const Palette p = test_palette();
  const std::uint32_t blue = p.bg[4], yellow = p.fg[11];
  Image shown = one_cell(blue, yellow, true, true);
  // Column 6 is clear of the stem and its mixed edges, which take columns 2 to 4, so exactly these
  // two of the 7 * 13 = 91 pixels differ.
  set_pixel(shown, kCell, 1, 1, 6, 6, yellow);
  set_pixel(shown, kCell, 1, 1, 6, 7, yellow);
  const std::vector<std::uint32_t> drawn = one_cell(blue, yellow, true, true).pixels;
  const std::optional<Difference> d =
      cell_difference(shown, kCell, 1, 1, Cell{U'H', 11, 4}, p, false, &drawn);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->detail,
            "2 of 91 pixels unlike the calibration screen's 'H' in bright yellow on blue");
}

struct DrawnCase {
  const char* name;
  Cell cell;
  Image drawn;
  bool two_colour;
  bool right;
};

TEST(CompatPixels, TheCalibrationScreenShowsEachGlyphInItsColours) {
  const Palette p = test_palette();
  const std::uint32_t blue = p.bg[4], yellow = p.fg[11], cyan = p.fg[14];
  const Cell glyph{U'S', 11, 4}, shade{U'\u2591', 11, 4};
  // A smoothed glyph whose strongest ink is three quarters of the way.
  Image faint = one_cell(blue, mix(yellow, mix(yellow, blue)), true, false);
  Image light_shade = one_cell(mix(blue, mix(blue, yellow)), 0, false, false);
  // The faint glyph and the light shade each appear twice with the same pixels, wrong for a bitmap
  // font and right for a smoothed one, so two_colour alone decides.
  const std::vector<DrawnCase> cases = {
      {"a bitmap glyph", glyph, one_cell(blue, yellow, true, false), true, true},
      {"a bitmap glyph without its colour", glyph, faint, true, false},
      {"a smooth glyph whose ink is never whole", glyph, faint, false, true},
      {"a smooth glyph in another colour", glyph, one_cell(blue, cyan, true, true), false, false},
      {"no ink", glyph, one_cell(blue, 0, false, false), false, false},
      {"no background", glyph, one_cell(yellow, yellow, false, false), false, false},
      {"a light shade in one mixed colour", shade, light_shade, false, true},
      {"a bitmap light shade in one mixed colour", shade, light_shade, true, false},
  };
  for (const DrawnCase& c : cases) {
    const std::string problem = drawn_glyph_problem(c.drawn.pixels, c.cell, p, c.two_colour);
    EXPECT_EQ(problem.empty(), c.right) << c.name << ": " << problem;
  }
}

TEST(CompatPixels, CalibrationProblemNamesTheCell) {
  const Palette p = test_palette();
  // Cells of four pixels are enough: the glyph at 3,4 needs one pixel of ink and keeps three of
  // background.
  const CellGeometry g{0, 0, 2, 2};
  Grid screen;
  for (Cell& c : screen.cells) c = Cell{U' ', 7, 4};
  screen.at(3, 4) = Cell{U'x', 11, 4};
  Image image;
  image.width = kCols * 2;
  image.height = kRows * 2;
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, p.bg[4]);
  set_pixel(image, g, 3, 4, 1, 1, p.fg[11]);
  EXPECT_EQ(calibration_problem(image, g, screen, p, true), "");
  set_pixel(image, g, 7, 9, 0, 1, p.bg[1]);
  EXPECT_EQ(calibration_problem(image, g, screen, p, true), "blank in blue at 7,9 shows red");
  // Puts the blank cell right again, so that the next check meets a single fault, the glyph whose
  // one ink pixel is taken away.
  set_pixel(image, g, 7, 9, 0, 1, p.bg[4]);
  set_pixel(image, g, 3, 4, 1, 1, p.bg[4]);
  EXPECT_EQ(calibration_problem(image, g, screen, p, true),
            "'x' in bright yellow on blue shows no pixel of its foreground at 3,4");
}

}  // namespace
}  // namespace vantrel::compat
