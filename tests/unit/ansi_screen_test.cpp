// DisplayFile's screen: the bytes of an .ANS file drawn as the PC's ANSI
// driver draws them on the 80x25 screen, and the file's SAUCE record.
#include "questionnaire/ansi_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "questionnaire/text_file.h"

namespace vantrel::questionnaire {
namespace {

using console::attr_bg;
using console::attr_blink;
using console::attr_fg;
using console::make_attr;

// Rows count from 1 here and from 0 in cells, so row must be 1 to console::kRows. Glyph bytes are
// kept as they are, which lets a test compare control glyphs such as 0x03 directly. Only character
// 32 is trimmed at the end; an all-blank row gives "", which described() takes as the mark of a
// blank row.
std::string row_text(const CallerScreen& s, int row) {
  std::string text;
  for (const console::Cell& cell : s.cells[static_cast<std::size_t>(row - 1)])
    text += static_cast<char>(cell.ch);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The rows down to the last that is not blank, joined by "/", then the
// cursor as "@row,col".
std::string described(const CallerScreen& s) {
  // Stays 0 when every row is blank, so an untouched screen is described by the cursor alone, as
  // "@1,1".
  int last = 0;
  for (int r = 1; r <= console::kRows; ++r)
    if (!row_text(s, r).empty()) last = r;
  std::string out;
  // The slash stands between rows and not after the last, so a blank row in the middle shows as
  // two slashes: "AB", blank, "X" gives "AB//X".
  for (int r = 1; r <= last; ++r) out += row_text(s, r) + (r < last ? "/" : "");
  return out + "@" + std::to_string(s.row) + "," + std::to_string(s.col);
}

// Each call makes a new AnsiScreen, so no half-read sequence, saved cursor or pen passes from one
// case to the next. All the bytes go in as one piece; a test of cut sequences has to feed its own
// AnsiScreen.
DrawnScreen draw(std::string_view bytes, const CallerScreen& start = {}, bool colors = true) {
  AnsiScreen screen(start, colors);
  screen.feed(bytes);
  return screen.drawn();
}

// n must not be negative: the cast would turn it into an enormous length.
std::string repeat(int n, char c) {
  return std::string(static_cast<std::size_t>(n), c);
}

TEST(AnsiScreen, CursorMovesControlBytesAndWrapsPlaceTheGlyphs) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string screen;
  };
  // Some literals are split because \x takes every hex digit that follows it: "\x1b7C" would be
  // read as a single escape, while "\x1b" "7C" is ESC, 7, C. Each expected text is in the form of
  // described(). In the CUU and CUD case B leaves the cursor at 3,2, two rows up C goes to 1,2,
  // one row down D goes to 2,3, and the cursor ends at 2,4. A tab adds eight to the column instead
  // of going to a multiple of eight: after A the cursor is in column 2, so B lands in column 10.
  const Case cases[] = {
      {"CUF moves without writing: the blanks of drawing tools",
       "AB\x1b[5C"
       "CD",
       "AB     CD@1,10"},
      {"CUB", "ABCDEF\x1b[3Dx", "ABCxEF@1,5"},
      {"CUU and CUD",
       "A\r\n\r\nB\x1b[2A"
       "C\x1b[B"
       "D",
       "AC/  D/B@2,4"},
      {"CUP by H and f; a missing or 0 number is 1", "\x1b[3;5Hx\x1b[2fy\x1b[;3Hz\x1b[0;0Hw",
       "w z/y/    x@1,2"},
      {"moves stop at the edges", "\x1b[5A\x1b[9D", "@1,1"},
      {"positions past the edges are the edges", "\x1b[99;99H", "@25,80"},
      {"CUF stops at column 80", "\x1b[99C", "@1,80"},
      {"save and restore",
       "AB\x1b[s"
       "CD\r\nEF\x1b[uG",
       "ABGD/EF@1,4"},
      {"restore before any save goes home", "AB\x1b[uX", "XB@1,2"},
      {"ESC[2J erases all and homes", "GONE\x1b[2JKEPT", "KEPT@1,5"},
      {"ESC[J erases below", "AAAA\r\nBBBB\r\nCCCC\x1b[2;3H\x1b[J", "AAAA/BB@2,3"},
      {"ESC[1J erases above, the cursor's cell too", "AAAA\r\nBBBB\r\nCCCC\x1b[2;3H\x1b[1J",
       "/   B/CCCC@2,3"},
      {"ESC[K erases to the line's end", "ABCDEFGH\x1b[4D\x1b[K", "ABCD@1,5"},
      {"ESC[1K erases to the line's start", "ABCDEFGH\x1b[4D\x1b[1K", "     FGH@1,5"},
      {"ESC[2K erases the line", "ABCDEFGH\x1b[4D\x1b[2K", "@1,5"},
      {"control bytes are glyphs",
       "A\x03\x04\x05"
       "B\x07\x08\x7f",
       "A\x03\x04\x05"
       "B\x07\x08\x7f@1,9"},
      {"CR goes back to column 1", "ABCDEF\rxy", "xyCDEF@1,3"},
      {"a lone LF starts the next row", "ABC\nDEF", "ABC/DEF@2,4"},
      {"tab moves eight columns on", "A\tB", "A        B@1,11"},
      {"tab leaves the cells it passes", "ABCDEFGHIJ\rX\tY", "XBCDEFGHIY@1,11"},
      {"tab stops at column 80", repeat(78, 'x') + "\tW", repeat(78, 'x') + " W@2,1"},
      {"80 glyphs wrap at once: CR LF leaves a blank row", repeat(80, '=') + "\r\nX",
       repeat(80, '=') + "//X@3,2"},
      {"80 glyphs, then text on the next row", repeat(80, '-') + "ab", repeat(80, '-') + "/ab@2,3"},
      {"other sequences are dropped whole", "a\x1b[?25lb\x1b[1;255;0;0tc\x1b[=7hd\x1b[0 qe",
       "abcde@1,6"},
      {"an ESC without [ is dropped alone",
       "A\x1bXB\x1b"
       "7C",
       "AXB7C@1,6"},
      {"a sequence stopped by a control byte", "A\x1b[3\rB", "B@1,2"},
  };
  // The row's name is printed with a failure, since all the cases share this one line.
  for (const Case& c : cases) EXPECT_EQ(described(draw(c.bytes).screen), c.screen) << c.name;
}

TEST(AnsiScreen, ColourCodesSetThePen) {
  struct Case {
    const char* name;
    std::string bytes;
    int fg, bg;
    bool blink;
  };
  // Expected numbers are the PC palette's: ANSI red is 1 but PC red is 4, and ANSI blue is 4 but
  // PC blue is 1. Bold adds 8 to the foreground after any reverse: 31;44 reversed is 1 on 4, and
  // with bold 9 on 4. Reverse is a state and not one swap, so red chosen under it is the
  // foreground again after 27. In 38;5;12 the 38 and the 12 do nothing and the 5 blinks.
  const Case cases[] = {
      {"ANSI's red-first colours in the PC's blue-first palette", "\x1b[31;44m", 4, 1, false},
      {"bold is the bright foreground", "\x1b[1;33m", 14, 0, false},
      {"blink is the attribute's top bit", "\x1b[5;32m", 2, 0, true},
      {"6 blinks as 5 does", "\x1b[6m", 7, 0, true},
      {"reverse swaps the colours", "\x1b[7;31;44m", 1, 4, false},
      {"reverse keeps bold with the foreground", "\x1b[1;7;31;44m", 9, 4, false},
      {"reverse keeps blink with the background", "\x1b[5;7;31;44m", 1, 4, true},
      {"reverse of the defaults", "\x1b[7m", 0, 7, false},
      {"27 ends reverse", "\x1b[7;31m\x1b[27m", 4, 0, false},
      {"22 ends bold", "\x1b[1;31m\x1b[22m", 4, 0, false},
      {"25 ends blink", "\x1b[5m\x1b[25m", 7, 0, false},
      {"39 and 49 are the defaults", "\x1b[31;44m\x1b[39;49m", 7, 0, false},
      {"0 resets", "\x1b[1;5;7;31;44m\x1b[0m", 7, 0, false},
      {"ESC[m resets", "\x1b[1;31m\x1b[m", 7, 0, false},
      {"a reset inside a list", "\x1b[1;31;0;32m", 2, 0, false},
      {"an empty number inside a list is passed over", "\x1b[33;m\x1b[;1m", 14, 0, false},
      {"numbers are read one at a time: 38;5;12 is 5, blink", "\x1b[38;5;12m", 7, 0, true},
      {"24-bit colours change nothing", "\x1b[32m\x1b[1;255;0;0t\x1b[0;0;0;255t", 2, 0, false},
  };
  for (const Case& c : cases) {
    // The pen is seen through a glyph: the A appended after the codes takes the attribute they
    // left.
    const CallerScreen s = draw(c.bytes + "A").screen;
    const console::Attr a = s.cells[0][0].attr;
    // Finding the A in the first cell also shows that no byte of the sequence was drawn as a glyph
    // and that none of them moved the cursor.
    EXPECT_EQ(s.cells[0][0].ch, 'A') << c.name;
    EXPECT_EQ(attr_fg(a), c.fg) << c.name;
    EXPECT_EQ(attr_bg(a), c.bg) << c.name;
    EXPECT_EQ(attr_blink(a), c.blink) << c.name;
  }
}

TEST(AnsiScreen, TheFileStartsFromTheScreenAsItStands) {
  CallerScreen start;
  start.cells[0][0] = console::Cell{'H', make_attr(7, 0)};
  start.cells[0][1] = console::Cell{'i', make_attr(7, 0)};
  start.row = 1;
  // Column 3 is the first free one after "Hi", so the A of the file lands in cells[0][2].
  start.col = 3;
  start.pen = make_attr(14, 1);
  const CallerScreen s = draw("AB\x1b[1mC", start).screen;
  EXPECT_EQ(row_text(s, 1), "HiABC");
  EXPECT_EQ(s.cells[0][2].attr, make_attr(14, 1)) << "in the script's colours";
  // Colour 14 already has the bright bit, so bold leaves it at 14 and does not add 8 again.
  EXPECT_EQ(s.cells[0][4].attr, make_attr(14, 1)) << "bold on a bright foreground";

  // A glyph left in column 80 by the console's screen: the next glyph, or
  // CR LF, goes on from the next row, with no blank row between.
  CallerScreen full;
  full.row = 1;
  full.col = 80;
  full.wrap_pending = true;
  EXPECT_EQ(described(draw("X", full).screen), "/X@2,2");
  // The pending wrap is used up by the CR LF itself, which ends on row 2. That differs from 80
  // glyphs drawn by AnsiScreen, where the cursor is on row 2 already and CR LF goes on to row 3.
  EXPECT_EQ(described(draw("\r\nX", full).screen), "/X@2,2");
  EXPECT_TRUE(draw("\x1b[0m", full).screen.wrap_pending) << "a colour code moves nothing";
}

TEST(AnsiScreen, WithoutColoursTheCodesChangeNothingButTheLayout) {
  CallerScreen start;
  start.pen = make_attr(10, 0);
  // The last argument turns colours off, so the pen keeps the 10 on 0 it started with. The cursor
  // move still counts: A leaves the cursor in column 2, five on is column 7, and B is in
  // cells[0][6].
  const CallerScreen s = draw("\x1b[1;31;44mA\x1b[5CB", start, false).screen;
  EXPECT_EQ(row_text(s, 1), "A     B");
  EXPECT_EQ(s.cells[0][0].attr, make_attr(10, 0));
  EXPECT_EQ(s.cells[0][6].attr, make_attr(10, 0));
}

TEST(AnsiScreen, ScrollsAndErasesLeaveBlanksInGreyOnBlack) {
  std::string lines = "\x1b[44m";
  // The last line has no CR LF, so there are 25 line feeds: 24 take the cursor from row 1 to row
  // 25 and the 25th scrolls once. Row 1 then holds "2".
  for (int n = 1; n <= 26; ++n) lines += std::to_string(n) + (n < 26 ? "\r\n" : "");
  const DrawnScreen tall = draw(lines);
  EXPECT_EQ(tall.scrolled, 1u);
  EXPECT_EQ(row_text(tall.screen, 1), "2");
  EXPECT_EQ(row_text(tall.screen, 25), "26");
  EXPECT_EQ(tall.screen.cells[24][0].attr, make_attr(7, 1)) << "the text in the pen";
  // Column 6 lies past the two glyphs of "26", so it still has the attribute the scroll gave the
  // new row, though the pen was on blue at the time.
  EXPECT_EQ(tall.screen.cells[24][5].attr, make_attr(7, 0)) << "the row brought in: black";

  const DrawnScreen corner = draw("\x1b[25;80HZ");
  EXPECT_EQ(corner.scrolled, 1u) << "a glyph in the last cell scrolls at once";
  // The Z was drawn on row 25 and is found on row 24, because the scroll it caused moved it up.
  EXPECT_EQ(row_text(corner.screen, 24), repeat(79, ' ') + "Z");
  EXPECT_EQ(corner.screen.row, 25);
  EXPECT_EQ(corner.screen.col, 1);

  // The erase sends the cursor home, so C takes the first cell in the blue pen. The cell beside it
  // is then cleared by ESC[K with that pen still set, and must come out black.
  const CallerScreen erased = draw("\x1b[41mAB\x1b[2J\x1b[44mC\x1b[K").screen;
  EXPECT_EQ(erased.cells[0][0].attr, make_attr(7, 1));
  EXPECT_EQ(erased.cells[0][1].attr, make_attr(7, 0));
  EXPECT_EQ(erased.cells[10][10].attr, make_attr(7, 0));
}

TEST(AnsiScreen, ASequenceCutBetweenTwoPiecesGoesOn) {
  // The same object takes all three pieces, since the unfinished sequence is kept in it between
  // calls. The cuts fall inside the number 10 and between ESC and its bracket. A leaves column 2,
  // ten on is column 12 for B, and C follows in column 13, which is cells[0][12].
  AnsiScreen screen(CallerScreen{}, true);
  screen.feed("A\x1b[1");
  screen.feed("0CB\x1b");
  screen.feed("[31mC");
  EXPECT_EQ(described(screen.drawn().screen), "A          BC@1,14");
  EXPECT_EQ(attr_fg(screen.drawn().screen.cells[0][12].attr), 4);
}

TEST(AnsiScreen, TheTextOfADrawingForARedirectedOutput) {
  CallerScreen start;
  start.as_text = true;
  std::string lines;
  // Of the 27 line feeds 24 reach row 25 and three scroll, so rows 1 to 3 are no longer in the
  // cells and the text must get them from elsewhere in the DrawnScreen. The cursor ends on the
  // blank row below the text, and a final newline is expected; the two shorter drawings below
  // expect none.
  for (int n = 1; n <= 27; ++n) lines += "row " + std::to_string(n) + "\r\n";
  std::string want;
  for (int n = 1; n <= 27; ++n) want += "row " + std::to_string(n) + "\n";
  EXPECT_EQ(drawn_text(draw(lines, start)), want) << "the rows that scrolled off first";
  EXPECT_EQ(drawn_text(draw("\x1b[2JHi\x1b[3;5Hthere\x1b[1;1H", start)), "Hi\n\n    there")
      << "down to the last row that is not blank";
  EXPECT_EQ(drawn_text(draw("A\x1b[5C", start)), "A") << "trailing blanks dropped";
}

// A file's bytes with a SAUCE record: data type `type`, flags `flags`, and
// `comments` comment lines before it.
std::string with_record(std::string body, std::uint8_t type, std::uint8_t flags, int comments = 0,
                        bool mark = true) {
  // A SAUCE record is 128 bytes long and is looked for at the end of the file, so the pieces have
  // to add up: 7 + 75 + 8 + 4 + 1 + 1 + 8 + 1 + 1 + 22. A change to one length moves the type,
  // comment count and flags off their places.
  std::string record = "SAUCE00";
  record += std::string(35 + 20 + 20, ' ') + "19960204";
  // Built by count, because a literal of NULs would be taken as an empty string.
  record += std::string(4, '\0');
  record += static_cast<char>(type);
  record += '\x01';  // ANSi
  record += std::string(8, '\0');
  record += static_cast<char>(comments);
  record += static_cast<char>(flags);
  record += std::string(22, '\0');
  // The order is that of a real file: text, end mark, comment block, record. Without the mark, the
  // comment block can be left out only by way of the count in the record.
  if (mark) body += '\x1a';
  // A comment block is 5 bytes of name and 64 bytes a line, so two comments take 133 bytes.
  if (comments > 0) body += "COMNT" + std::string(static_cast<std::size_t>(64 * comments), 'c');
  return body + record;
}

TEST(TextFile, TheEndMarkAndTheRecordAreNotShownTheRecordSaysIceColours) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
    bool has_record;
    bool ice;
  };
  // Bit 0 of the flags means iCE colours for data types 1 and 5 but not for 2. The last row is 207
  // bytes, long enough for a record, but its last 128 bytes do not begin with SAUCE, so everything
  // is shown.
  const Case cases[] = {
      {"no record", "AB\r\nCD", "AB\r\nCD", false, false},
      {"the end mark ends the text",
       "AB\x1a"
       "CD",
       "AB", false, false},
      {"a record without iCE colours", with_record("ART", 1, 0), "ART", true, false},
      {"a record with iCE colours", with_record("ART", 1, 1), "ART", true, true},
      {"a binary-text record's flag counts too", with_record("ART", 5, 1), "ART", true, true},
      {"a bitmap's flags are not iCE colours", with_record("ART", 2, 1), "ART", true, false},
      {"the comment block goes with the record", with_record("ART", 1, 1, 2, false), "ART", true,
       true},
      {"a record without an end mark before it", with_record("HELLO", 1, 0, 0, false), "HELLO",
       true, false},
      {"too short for a record", "SAUCE00", "SAUCE00", false, false},
      {"SAUCE not at the record's place", "SAUCE00" + std::string(200, 'x'),
       "SAUCE00" + std::string(200, 'x'), false, false},
  };
  for (const Case& c : cases) {
    const TextFileParts parts = split_text_file(c.bytes);
    EXPECT_EQ(parts.shown, c.shown) << c.name;
    EXPECT_EQ(parts.has_record, c.has_record) << c.name;
    EXPECT_EQ(parts.ice_colors, c.ice) << c.name;
  }
}

}  // namespace
}  // namespace vantrel::questionnaire
