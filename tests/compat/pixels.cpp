/*
 * Judges pictures of an emulator's screen by their pixels, cell by cell. locate_cells finds the
 * character grid from a marker, and read_palette uses that geometry to learn the RGB value of each
 * colour. With both, calibration_problem checks a picture of a known screen, such as one written
 * by screen_bytes, and cell_difference holds a single cell against what is wanted. Nothing is kept
 * between calls: the caller carries geometry and palette from one step to the next.
 */
#include "tests/compat/pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "tests/support/vterm_screen.h"

namespace vantrel::compat {

namespace {

// The one colour of a cell, or nothing when it shows more than one.
std::optional<std::uint32_t> uniform(const Image& image, const CellGeometry& g, int row, int col) {
  // Rows and columns count from 1: with cells 8 wide, column 3 starts 16 pixels right of g.x.
  const int x0 = g.x + (col - 1) * g.width, y0 = g.y + (row - 1) * g.height;
  // A cell even partly outside the picture has no colour, which keeps the reads below inside the
  // image.
  if (x0 < 0 || y0 < 0 || x0 + g.width > image.width || y0 + g.height > image.height)
    return std::nullopt;
  const std::uint32_t rgb = image.at(x0, y0);
  for (int y = y0; y < y0 + g.height; ++y)
    for (int x = x0; x < x0 + g.width; ++x)
      if (image.at(x, y) != rgb) return std::nullopt;
  return rgb;
}

std::string sgr_colour(int colour, int normal_base, int bright_base, int default_code) {
  if (colour < 0) return std::to_string(default_code);
  // With bases 30 and 90, colour 3 gives 33 and colour 9 gives 91.
  return std::to_string(colour < 8 ? normal_base + colour : bright_base + colour - 8);
}

std::string quoted(char32_t ch) {
  return "'" + testing::utf8(ch) + "'";
}

std::string in_colours(const Cell& cell) {
  return quoted(cell.ch) + " in " + colour_name(cell.fg) + " on " + colour_name(cell.bg);
}

}  // namespace

// Tries each colour in the picture as the marker's, measuring the box from its first pixel to its
// last. The box must divide evenly into cells and have solid cells at both ends. The geometry is
// written only on success.
bool locate_cells(const Image& image, CellGeometry& geometry) {
  if (image.width <= 0 || image.height <= 0) return false;
  struct Span {
    std::size_t first, last;
  };
  std::unordered_map<std::uint32_t, Span> spans;
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    // Pixels run row by row, so the marker's first is its top left corner and its last the bottom
    // right. The same colour before or after it would spoil the box.
    const auto [at, fresh] = spans.try_emplace(image.pixels[i], Span{i, i});
    if (!fresh) at->second.last = i;
  }
  // The marker's cells span columns kMarkerColumn to 80 and all the rows.
  constexpr int kAcross = kCols - kMarkerColumn + 1;
  const std::size_t w = static_cast<std::size_t>(image.width);
  std::set<std::uint32_t> tried;  // in order of colour, so that the result never depends on hashing
  for (const auto& [rgb, span] : spans) tried.insert(rgb);
  for (const std::uint32_t rgb : tried) {
    const Span& s = spans[rgb];
    const int x1 = static_cast<int>(s.first % w), y1 = static_cast<int>(s.first / w);
    const int x2 = static_cast<int>(s.last % w), y2 = static_cast<int>(s.last / w);
    const int across = x2 - x1 + 1, down = y2 - y1 + 1;
    // The sign needs its own test: a width of 0, from a last pixel just left of the first, would
    // pass the remainder test.
    if (across <= 0 || down <= 0 || across % kAcross != 0 || down % kRows != 0) continue;
    CellGeometry g{0, y1, across / kAcross, down / kRows};
    g.x = x1 - (kMarkerColumn - 1) * g.width;
    if (g.x < 0 || g.width < 2 || g.height < 2) continue;
    if (uniform(image, g, 1, kMarkerColumn) != rgb || uniform(image, g, kRows, kCols) != rgb)
      continue;
    // The rest of the pattern's first row: one colour a cell.
    bool pattern = true;
    for (int c = 1; c <= 16 && pattern; ++c) pattern = uniform(image, g, 1, c).has_value();
    if (!pattern) continue;
    geometry = g;
    return true;
  }
  return false;
}

// Copies the cell row by row, with 0 for positions outside the picture. The result thus has width
// times height entries wherever the cell lies, and two cells of one geometry compare index by
// index.
std::vector<std::uint32_t> cell_pixels(const Image& image, const CellGeometry& g, int row,
                                       int col) {
  std::vector<std::uint32_t> out;
  const int x0 = g.x + (col - 1) * g.width, y0 = g.y + (row - 1) * g.height;
  out.reserve(static_cast<std::size_t>(g.width) * g.height);
  for (int y = y0; y < y0 + g.height; ++y)
    for (int x = x0; x < x0 + g.width; ++x)
      out.push_back(x >= 0 && y >= 0 && x < image.width && y < image.height ? image.at(x, y) : 0);
  return out;
}

// Numbered colours go first: a default background equal to colour 0's is named as colour 0.
std::string Palette::bg_name(std::uint32_t rgb) const {
  for (int i = 0; i < 16; ++i)
    if (bg[i] == rgb) return colour_name(i);
  if (rgb == default_bg) return "default";
  return rgb_name(rgb);
}

// Foregrounds may share a value, as read_palette asks only the backgrounds to differ; the lowest
// number then gives the name.
std::string Palette::fg_name(std::uint32_t rgb) const {
  for (int i = 0; i < 16; ++i)
    if (fg[i] == rgb) return colour_name(i);
  if (rgb == default_fg) return "default";
  return rgb_name(rgb);
}

// Reads the backgrounds from row 1, the foregrounds from row 2 and the two defaults from column 1
// of rows 3 and 4. On failure the caller's palette is unchanged and why holds the reason.
bool read_palette(const Image& image, const CellGeometry& geometry, Palette& palette,
                  std::string& why) {
  Palette p;
  std::set<std::uint32_t> distinct;
  for (int i = 0; i < 16; ++i) {
    const auto bg = uniform(image, geometry, 1, i + 1), fg = uniform(image, geometry, 2, i + 1);
    if (!bg || !fg) {
      why = "the colour pattern's cells are not of one colour each";
      return false;
    }
    p.bg[i] = *bg;
    p.fg[i] = *fg;
    distinct.insert(*bg);
  }
  const auto default_fg = uniform(image, geometry, 3, 1),
             default_bg = uniform(image, geometry, 4, 1);
  if (!default_fg || !default_bg) {
    why = "the pattern's default colours are not of one colour each";
    return false;
  }
  p.default_fg = *default_fg;
  p.default_bg = *default_bg;
  if (distinct.size() != 16) {
    why = "the pattern shows " + std::to_string(distinct.size()) + " backgrounds, not 16";
    return false;
  }
  palette = p;
  return true;
}

// Addresses each row and resets before each cell, so nothing relies on line wrapping or the
// previous cell's colours. Foreground 9 on the default background is sent as 0;91;49.
std::string screen_bytes(const Grid& screen) {
  std::string out = "\x1b[?25l";
  for (int r = 1; r <= kRows; ++r) {
    out += "\x1b[" + std::to_string(r) + "H";
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = screen.at(r, c);
      out += "\x1b[0;" + sgr_colour(cell.fg, 30, 90, 39) + ";" + sgr_colour(cell.bg, 40, 100, 49) +
             "m" + (is_blank(cell.ch) ? std::string(" ") : testing::utf8(cell.ch));
    }
  }
  return out + "\x1b[0m";
}

// Compares RGB values, not colour numbers, so a glyph whose two colours look alike counts as
// blank.
bool shows_ink(const Cell& cell, const Palette& palette) {
  return !is_blank(cell.ch) && palette.fg_rgb(cell.fg) != palette.bg_rgb(cell.bg);
}

// Returns an empty string when the cell looks right. Expects shows_ink to hold for it, so that the
// two colours differ and span is above zero.
std::string drawn_glyph_problem(const std::vector<std::uint32_t>& pixels, const Cell& cell,
                                const Palette& palette, bool two_colour) {
  const std::uint32_t fg = palette.fg_rgb(cell.fg), bg = palette.bg_rgb(cell.bg);
  const auto has = [&](std::uint32_t rgb) {
    return std::find(pixels.begin(), pixels.end(), rgb) != pixels.end();
  };
  if (two_colour) {
    if (cell.ch != U'\u2588' && !has(bg))
      return in_colours(cell) + " shows no pixel of its background";
    if (!has(fg)) return in_colours(cell) + " shows no pixel of its foreground";
    return "";
  }
  // The full block and the shades may cover the whole cell: a smoothing
  // emulator draws a shade as one mixed colour.
  const bool covers = cell.ch == U'\u2588' || (cell.ch >= U'\u2591' && cell.ch <= U'\u2593');
  if (!covers && !has(bg)) return in_colours(cell) + " shows no pixel of its background";
  // Smoothed edges mix the two colours: the pixel of the most ink must lie
  // from the background towards the foreground, at least a fifth of the way
  // (a light shade is a quarter) and not past it.
  const auto channels = [](std::uint32_t rgb) {
    return std::array<double, 3>{static_cast<double>(rgb >> 16 & 0xFF),
                                 static_cast<double>(rgb >> 8 & 0xFF),
                                 static_cast<double>(rgb & 0xFF)};
  };
  const auto distance = [&](std::uint32_t a, std::uint32_t b) {
    const auto p = channels(a), q = channels(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
  };
  // Starting from the background, a cell without ink ends with a reach of 0 and fails below.
  std::uint32_t most = bg;
  for (const std::uint32_t p : pixels)
    if (distance(p, bg) > distance(most, bg)) most = p;
  const auto ink = channels(most), from = channels(bg), to = channels(fg);
  double dot = 0;
  for (int k = 0; k < 3; ++k) dot += (ink[k] - from[k]) * (to[k] - from[k]);
  const double span = distance(fg, bg), reach = distance(most, bg);
  // The dot product is reach times span times the cosine between them, so 0.9 allows about 26
  // degrees of drift. For 200,0,0 on black, a pixel of 50,0,0 passes: 50 lies between 40 and 210,
  // and 10000 exceeds 9000. A pixel of 0,50,0 has a dot of 0 and fails.
  if (reach < 0.2 * span || reach > 1.05 * span || dot < 0.9 * reach * span)
    return in_colours(cell) + " shows no ink towards its foreground (the most is " +
           rgb_name(most) + ")";
  return "";
}

// Reports the first bad cell, row by row. Cells without ink must match their background exactly,
// even where the emulator smooths.
std::string calibration_problem(const Image& image, const CellGeometry& geometry,
                                const Grid& screen, const Palette& palette, bool two_colour) {
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = screen.at(r, c);
      const std::vector<std::uint32_t> pixels = cell_pixels(image, geometry, r, c);
      const std::string at = " at " + std::to_string(r) + "," + std::to_string(c);
      if (shows_ink(cell, palette)) {
        if (const std::string p = drawn_glyph_problem(pixels, cell, palette, two_colour);
            !p.empty())
          return p + at;
        continue;
      }
      const std::uint32_t bg = palette.bg_rgb(cell.bg);
      for (const std::uint32_t p : pixels)
        if (p != bg)
          return "blank in " + colour_name(cell.bg) + at + " shows " + palette.bg_name(p);
    }
  return "";
}

// Returns nothing when the cell matches. Colours are judged first, then the pixels against drawn,
// which may be null.
std::optional<Difference> cell_difference(const Image& image, const CellGeometry& geometry, int row,
                                          int col, const Cell& want, const Palette& palette,
                                          bool two_colour,
                                          const std::vector<std::uint32_t>* drawn) {
  using Kind = Difference::Kind;
  const std::vector<std::uint32_t> pixels = cell_pixels(image, geometry, row, col);
  std::map<std::uint32_t, int> count;
  for (const std::uint32_t p : pixels) ++count[p];
  // Needs at least one pixel. On a tie the lowest RGB value stays, as the map is ordered.
  std::uint32_t most = count.begin()->first;
  for (const auto& [rgb, n] : count)
    if (n > count[most]) most = rgb;
  const int total = static_cast<int>(pixels.size());
  const std::uint32_t bg = palette.bg_rgb(want.bg), fg = palette.fg_rgb(want.fg);
  const Difference wrong_bg{Kind::kBackground, row, col,
                            palette.bg_name(most) + ", want " + colour_name(want.bg)};
  if (!shows_ink(want, palette)) {
    if (count[bg] != total) return wrong_bg;
  } else if (two_colour) {
    if (want.ch == U'\u2588') {
      if (count[fg] != total)
        return Difference{Kind::kForeground, row, col,
                          palette.fg_name(most) + ", want " + colour_name(want.fg)};
    } else {
      if (count[bg] == 0) return wrong_bg;
      if (count[fg] == 0 && count[bg] == total)
        return Difference{Kind::kForeground, row, col,
                          "no glyph, want one in " + colour_name(want.fg)};
      if (count[fg] == 0 || count[bg] + count[fg] != total) {
        std::uint32_t other = most;
        for (const auto& [rgb, n] : count)
          if (rgb != bg) other = rgb;
        return Difference{Kind::kForeground, row, col,
                          palette.fg_name(other) + ", want " + colour_name(want.fg)};
      }
    }
  }
  if (!drawn) {
    // Without a drawing, exact colours suffice for two-colour glyphs and blanks, but smoothed ink
    // has nothing to be measured against.
    if (two_colour || !shows_ink(want, palette)) return std::nullopt;
    return Difference{Kind::kForeground, row, col,
                      in_colours(want) + " was not drawn on a calibration screen"};
  }
  if (*drawn == pixels) return std::nullopt;
  // Background that the calibration drawing had and this cell lacks points to a wrong background,
  // not a wrong glyph.
  if (count[bg] == 0 && std::find(drawn->begin(), drawn->end(), bg) != drawn->end())
    return wrong_bg;
  int unlike = 0;
  for (std::size_t i = 0; i < pixels.size() && i < drawn->size(); ++i)
    if (pixels[i] != (*drawn)[i]) ++unlike;
  return Difference{Kind::kForeground, row, col,
                    std::to_string(unlike) + " of " + std::to_string(total) +
                        " pixels unlike the calibration screen's " + in_colours(want)};
}

}  // namespace vantrel::compat
