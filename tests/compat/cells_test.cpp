// The pure parts of the compatibility harness: comparing screens and
// reading window pictures.
#include <gtest/gtest.h>

#include <functional>

#include "tests/compat/cells.h"
#include "tests/compat/xwd.h"

namespace vantrel::compat {
namespace {

using Kind = Difference::Kind;

// Blanks on blue (4), with a bright green V at 1,1 and a full block at 2,1. The three kinds of
// cell let the cases change a colour that shows and one that does not. The cursor is hidden, so
// its place does not count unless a test shows it.
Grid blue_screen() {
  Grid g;
  for (Cell& c : g.cells) c = Cell{U' ', 7, 4};
  g.at(1, 1) = Cell{U'V', 10, 4};
  g.at(2, 1) = Cell{U'\u2588', 11, 4};
  g.cursor_visible = false;
  return g;
}

// One change to blue_screen and the kinds it must give; an empty list means that the change cannot
// be seen.
struct CompareCase {
  const char* name;
  std::function<void(Grid&)> change;  // made to the wanted screen to get the shown one
  std::vector<Kind> kinds;            // the differences found, in order
};

TEST(CompatCells, CompareFindsWhatShowsAndOnlyThat) {
  const std::vector<CompareCase> cases = {
      {"same", [](Grid&) {}, {}},
      {"an erased cell in the default colour", [](Grid& g) { g.at(3, 5).bg = kDefaultColour; },
       {Kind::kBackground}},
      {"a blank's foreground is unseen", [](Grid& g) { g.at(3, 5).fg = 1; }, {}},
      {"a glyph's foreground", [](Grid& g) { g.at(1, 1).fg = 2; }, {Kind::kForeground}},
      {"a full block's background is unseen", [](Grid& g) { g.at(2, 1).bg = 0; }, {}},
      {"another character", [](Grid& g) { g.at(1, 1).ch = U'W'; }, {Kind::kCharacter}},
      {"a glyph where a blank was", [](Grid& g) { g.at(5, 5).ch = U'x'; }, {Kind::kCharacter}},
      {"no-break space as a blank", [](Grid& g) { g.at(5, 5).ch = U'\u00a0'; }, {}},
      {"cursor shown where hidden", [](Grid& g) { g.cursor_visible = true; }, {Kind::kCursor}},
      {"a hidden cursor's place", [](Grid& g) { g.cursor_row = 9; }, {}},
  };
  for (const CompareCase& c : cases) {
    const Grid want = blue_screen();
    Grid got = want;
    c.change(got);
    std::vector<Kind> kinds;
    for (const Difference& d : compare_grids(want, got)) kinds.push_back(d.kind);
    // The whole list is compared, so an extra difference fails the case as surely as a lacking
    // one.
    EXPECT_EQ(kinds, c.kinds) << c.name;
  }
}

TEST(CompatCells, CursorPlaceCountsWhenShown) {
  Grid want = blue_screen();
  // Shown in both grids, so that only the place differs: column 2 against the default 1.
  want.cursor_visible = true;
  Grid got = want;
  got.cursor_col = 2;
  const std::vector<Difference> d = compare_grids(want, got);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].detail, "at 1,2, want 1,1");
}

TEST(CompatCells, SummaryCountsCellsAndNamesColours) {
  const Grid want = blue_screen();
  Grid got = want;
  // Five backgrounds in row 4 and one foreground at 1,1 make six cells. Of the five, three are
  // spelled out and the rest become "...".
  for (int c = 10; c <= 14; ++c) got.at(4, c).bg = kDefaultColour;
  got.at(1, 1).fg = 12;
  EXPECT_EQ(summarize(compare_grids(want, got)),
            "6 cells differ: 1 foreground (1,1 bright blue, want bright green); 5 background "
            "(4,10 default, want blue, 4,11 default, want blue, 4,12 default, want blue, ...)");
  EXPECT_EQ(summarize({}), "");
}

// An xwd file of width x height 32-bit pixels in the given byte order.
std::string xwd_file(int width, int height, const std::vector<std::uint32_t>& pixels,
                     bool lsb_first) {
  std::string out;
  // Header fields go out highest byte first whatever lsb_first says; that flag governs only the
  // pixels and the field that announces their order.
  const auto put = [&out](std::uint32_t v) {
    for (int k = 3; k >= 0; --k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  // 25 fields of four bytes and the name make 104, the offset at which the pixels start.
  const std::uint32_t header = 25 * 4 + 4;  // and a window name of four bytes
  const std::uint32_t fields[25] = {header, 7, 2, 24, static_cast<std::uint32_t>(width),
                                    static_cast<std::uint32_t>(height), 0, lsb_first ? 0u : 1u,
                                    32, 0, 32, 32, static_cast<std::uint32_t>(width) * 4, 4,
                                    0xFF0000, 0xFF00, 0xFF, 8, 256, 0, 0, 0, 0, 0, 0};
  for (std::uint32_t f : fields) put(f);
  // The explicit length of 4 takes in the literal's closing zero byte, matching the four bytes
  // counted in the header.
  out += std::string("win", 4);
  for (std::uint32_t p : pixels)
    for (int k = 0; k < 4; ++k) {
      // The pixel 0x0000ee becomes ee 00 00 00 with the lowest byte first, and 00 00 00 ee with
      // the highest first.
      const int shift = lsb_first ? 8 * k : 8 * (3 - k);
      out += static_cast<char>((p >> shift) & 0xFF);
    }
  return out;
}

TEST(CompatXwd, ReadsPixelsInEitherByteOrder) {
  const std::vector<std::uint32_t> pixels = {0x0000ee, 0xff0000, 0x00cd00, 0xe5e5e5,
                                             0x000000, 0x5c5cff};
  // Both passes must yield the same values from differently ordered bytes. The first and last
  // pixels are checked: column 2 of row 1 is the sixth of the 3x2 picture.
  for (bool lsb : {true, false}) {
    Image image;
    std::string error;
    ASSERT_TRUE(parse_xwd(xwd_file(3, 2, pixels, lsb), image, error)) << error;
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.at(0, 0), 0x0000eeu) << (lsb ? "LSB first" : "MSB first");
    EXPECT_EQ(image.at(2, 1), 0x5c5cffu) << (lsb ? "LSB first" : "MSB first");
  }
}

TEST(CompatXwd, RefusesACutPicture) {
  std::string file = xwd_file(3, 2, {1, 2, 3, 4, 5, 6}, true);
  // The header's 104 bytes and six pixels of four make 128; at 127 only the last pixel is
  // incomplete.
  file.resize(file.size() - 1);
  Image image;
  std::string error;
  EXPECT_FALSE(parse_xwd(file, image, error));
  EXPECT_EQ(error, "xwd: the picture is cut short");
  // Five bytes cannot hold the header; here only the refusal is checked, not the message.
  EXPECT_FALSE(parse_xwd("short", image, error));
}

}  // namespace
}  // namespace vantrel::compat
