/*
 * Reduces a libvterm screen to a plain grid, compares two grids by what a viewer could tell apart,
 * and words the result for a test message. grid_of makes a grid, compare_grids lists the
 * differences in row order with the cursor last, and summarize groups that list by kind. Rows and
 * columns count from 1 throughout.
 */
#include "tests/compat/cells.h"

#include <map>

#include "tests/support/vterm_screen.h"

namespace vantrel::compat {

namespace {

const char* kind_name(Difference::Kind kind) {
  switch (kind) {
    case Difference::Kind::kCharacter: return "character";
    case Difference::Kind::kForeground: return "foreground";
    case Difference::Kind::kBackground: return "background";
    case Difference::Kind::kCursor: return "cursor";
  }
  return "?";
}

std::string show_char(char32_t c) {
  if (c < 0x20) return "U+" + std::to_string(static_cast<unsigned>(c));
  return "'" + testing::utf8(c) + "'";
}

}  // namespace

// Stripping single bytes cannot split a character, since in UTF-8 the byte of a space occurs only
// as a space.
std::string Grid::row_text(int row) const {
  std::string text;
  for (int c = 1; c <= kCols; ++c) text += testing::utf8(at(row, c).ch);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A cell holding 0 and a no-break space look like a space, so compare_grids takes the three as
// equal.
bool is_blank(char32_t ch) {
  return ch == U' ' || ch == 0 || ch == U'\u00a0';
}

// The upper eight reuse the lower names: 12 gives "bright " and the name of 4, "bright blue". Both
// kOtherColour and numbers above 15 give "other".
std::string colour_name(int colour) {
  static const char* const kNames[8] = {"black", "red",     "green", "yellow",
                                        "blue",  "magenta", "cyan",  "white"};
  if (colour == kDefaultColour) return "default";
  if (colour < 0 || colour > 15) return "other";
  return colour < 8 ? kNames[colour] : std::string("bright ") + kNames[colour - 8];
}

Grid grid_of(const testing::VtermScreen& screen) {
  Grid g;
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      const testing::TermCell cell = screen.cell(r, c);
      // Values below -1 fold into kOtherColour, so two different colours outside the 16 compare as
      // equal; -1 stays the default colour.
      g.at(r, c) = Cell{cell.ch, cell.fg < -1 ? kOtherColour : cell.fg,
                        cell.bg < -1 ? kOtherColour : cell.bg};
    }
  g.cursor_row = screen.cursor_row();
  g.cursor_col = screen.cursor_col();
  g.cursor_visible = screen.cursor_visible();
  return g;
}

std::vector<Difference> compare_grids(const Grid& want, const Grid& got) {
  std::vector<Difference> out;
  using Kind = Difference::Kind;
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      const Cell& w = want.at(r, c);
      const Cell& g = got.at(r, c);
      // The wanted character decides what is visible: where a blank is wanted the foreground is
      // not compared, and a glyph found there counts as a character difference.
      const bool blank = is_blank(w.ch);
      if (blank != is_blank(g.ch) || (!blank && w.ch != g.ch))
        out.push_back({Kind::kCharacter, r, c, show_char(g.ch) + ", want " + show_char(w.ch)});
      // A full block shows no background.
      if (w.bg != g.bg && w.ch != U'\u2588')
        out.push_back({Kind::kBackground, r, c, colour_name(g.bg) + ", want " + colour_name(w.bg)});
      if (!blank && w.fg != g.fg)
        out.push_back({Kind::kForeground, r, c, colour_name(g.fg) + ", want " + colour_name(w.fg)});
    }
  // At most one cursor difference comes out; when the visibility differs, the place is not
  // compared.
  if (want.cursor_visible != got.cursor_visible) {
    out.push_back({Kind::kCursor, got.cursor_row, got.cursor_col,
                   got.cursor_visible ? "visible, want hidden" : "hidden, want visible"});
  } else if (want.cursor_visible &&
             (want.cursor_row != got.cursor_row || want.cursor_col != got.cursor_col)) {
    out.push_back({Kind::kCursor, got.cursor_row, got.cursor_col,
                   "at " + std::to_string(got.cursor_row) + "," + std::to_string(got.cursor_col) +
                       ", want " + std::to_string(want.cursor_row) + "," +
                       std::to_string(want.cursor_col)});
  }
  return out;
}

std::string summarize(const std::vector<Difference>& differences) {
  if (differences.empty()) return "";
  std::map<Difference::Kind, std::vector<const Difference*>> by_kind;
  // Keyed by place, so a cell wrong in both character and colour counts once here but stands in
  // two lists. The cursor is left out: if it alone differs, the text begins "0 cells differ:
  // cursor".
  std::map<std::pair<int, int>, bool> cells;
  for (const Difference& d : differences) {
    by_kind[d.kind].push_back(&d);
    if (d.kind != Difference::Kind::kCursor) cells[{d.row, d.col}] = true;
  }
  std::string s = std::to_string(cells.size()) + " cells differ";
  const char* sep = ": ";
  // The map runs in the order of the enum, so foregrounds come before backgrounds although
  // compare_grids finds them the other way round.
  for (const auto& [kind, list] : by_kind) {
    s += sep;
    sep = "; ";
    if (kind == Difference::Kind::kCursor) {
      s += "cursor " + list.front()->detail;
      continue;
    }
    s += std::to_string(list.size()) + " " + kind_name(kind) + " (";
    for (std::size_t i = 0; i < list.size() && i < 3; ++i) {
      if (i) s += ", ";
      s += std::to_string(list[i]->row) + "," + std::to_string(list[i]->col) + " " +
           list[i]->detail;
    }
    s += list.size() > 3 ? ", ...)" : ")";
  }
  return s;
}

}  // namespace vantrel::compat
