// The renderer is judged by what a real terminal emulator shows after its
// bytes, not by the bytes themselves.
#include "console/renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "console/cp437.h"
#include "tests/support/vterm_screen.h"

namespace vantrel::console {
namespace {

using testing::VtermScreen;

// The terminal's colour index for each colour of the text palette, by name:
// black, blue, green, cyan, red, magenta, brown, white, and the bright ones.
constexpr int kTerminalIndex[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Every cell, the cursor and its visibility as the model says.
void expect_shows(const VtermScreen& term, const TextScreen& model, const std::string& where) {
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell want = model.at(r, c);
      const testing::TermCell got = term.cell(r, c);
      ASSERT_EQ(got.ch, cp437_to_unicode(want.ch)) << where << " at " << r << "," << c;
      // A blank shows no foreground; the renderer may leave any there. With
      // bright backgrounds the top bit is the background's, never blink.
      const bool bright = model.bright_backgrounds();
      if (want.ch != ' ' && want.ch != 0 && want.ch != 255) {
        ASSERT_EQ(got.fg, kTerminalIndex[attr_fg(want.attr)]) << where << " at " << r << "," << c;
        ASSERT_EQ(got.blink, attr_blink(want.attr) && !bright) << where << " at " << r << "," << c;
      }
      ASSERT_EQ(got.bg, kTerminalIndex[shown_bg(want.attr, bright)])
          << where << " at " << r << "," << c;
    }
  }
  const bool visible = model.cursor_shape() != CursorShape::kHidden;
  ASSERT_EQ(term.cursor_visible(), visible) << where;
  if (visible) {
    ASSERT_EQ(term.cursor_row(), model.row()) << where;
    ASSERT_EQ(term.cursor_col(), std::min(model.col(), kCols)) << where;
  }
}

// Rows first..last of the model moved by `by` rows (down where positive),
// as a program that redraws a list further down or up does; the rows left
// behind are blank in the current colours.
void move_block(TextScreen& model, int first, int last, int by) {
  if (first > last) std::swap(first, last);
  const TextScreen before = model;
  const Cell blank{' ', before.attr()};
  for (int r = first; r <= last; ++r)
    for (int c = 1; c <= kCols; ++c) model.set_cell(r, c, blank);
  for (int r = first; r <= last; ++r) {
    if (r + by < 1 || r + by > kRows) continue;
    for (int c = 1; c <= kCols; ++c) model.set_cell(r + by, c, before.at(r, c));
  }
}

const std::regex kRepeat("\x1b\\[[0-9]*b");

TEST(Renderer, RandomScreenOperationsAlwaysShowTheModel) {
  std::mt19937 rng(20261220);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int run = 0; run < 48; ++run) {
    // The screen stands at the top left of a terminal of its size or taller,
    // which erases in the current background (bce) or in its own, and has
    // REP or not.
    const int terminal_rows = run % 2 == 0 ? kRows : kRows + 5;
    const bool bce = run % 4 < 2;
    const bool rep = run % 8 < 4;
    TextScreen model;
    Renderer renderer;
    renderer.set_terminal_rows(terminal_rows);
    renderer.set_back_color_erase(bce);
    renderer.set_repeat_char(rep);
    VtermScreen term(terminal_rows, kCols);
    std::string out;
    for (int frame = 0; frame < 60; ++frame) {
      const int ops = pick(1, 12);
      for (int i = 0; i < ops; ++i) {
        switch (pick(0, 13)) {
          case 0:
            model.set_color(pick(0, 31), pick(0, 15));
            break;
          case 1:
            if (pick(0, 4) == 0) model.clear();
            break;
          case 2:
            model.move_to(pick(1, 24), pick(1, 80));
            break;
          case 3: {
            std::string text(static_cast<std::size_t>(pick(0, 120)), ' ');
            for (char& ch : text) ch = static_cast<char>(pick(32, 255));
            model.print(text, pick(0, 1) == 1);
            break;
          }
          case 4:
            for (int k = pick(1, 30); k > 0; --k) model.line_break();
            break;
          case 5:
            model.set_function_keys(pick(0, 1) == 1);
            break;
          case 6:
            model.set_cursor_shape(static_cast<CursorShape>(pick(0, 2)));
            break;
          case 7:
            model.set_report_mode(pick(0, 3) == 0);
            break;
          case 8:
            move_block(model, pick(1, kRows), pick(1, kRows), pick(-kRows + 1, kRows - 1));
            break;
          case 9: {
            // Runs of one glyph, which REP may draw.
            model.move_to(pick(1, 24), pick(1, 80));
            model.print(std::string(static_cast<std::size_t>(pick(1, 90)),
                                    static_cast<char>(pick(0, 3) == 0 ? 196 : pick(32, 255))),
                        false);
            break;
          }
          case 10:
            // The terminal given back for a while, or written over by
            // another program: the next frame must not trust what it drew.
            if (pick(0, 1) == 0) {
              out.clear();
              renderer.restore(model, out);
              term.feed(out);
            } else {
              term.feed("\x1b[0;41m\x1b[H\x1b[2Jwritten over\x1b[0m");
              renderer.invalidate();
            }
            break;
          case 11:
            // The top bit of every attribute turns from blink to the
            // background's bright half, or back.
            if (pick(0, 5) == 0) model.set_bright_backgrounds(!model.bright_backgrounds());
            break;
          default:
            model.print(std::string(1, static_cast<char>(pick(65, 90))), false);
            break;
        }
      }
      out.clear();
      renderer.render(model, false, out);
      term.feed(out);
      const std::string where = "run " + std::to_string(run) + " frame " + std::to_string(frame);
      expect_shows(term, model, where);
      // Without bce no cell may be left to an erase; a scroll's new rows are
      // drawn again (the emulator here erases in the current background, so
      // only the bytes can tell).
      if (!bce) {
        ASSERT_EQ(out.find("\x1b[K"), std::string::npos) << where;
        ASSERT_EQ(out.find("\x1b[2J"), std::string::npos) << where;
      }
      // A terminal without REP would show its parameters as text.
      if (!rep) {
        ASSERT_FALSE(std::regex_search(out, kRepeat)) << where;
      }
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(Renderer, UnchangedScreenSendsNothingAndOneCharacterIsCheap) {
  TextScreen model;
  model.set_color(14, 0);
  model.clear();
  model.print("What FILENAME will you use (NO EXTENSION!)? ", false);
  model.set_cursor_shape(CursorShape::kUnderline);
  Renderer renderer;
  std::string out;
  renderer.render(model, false, out);
  out.clear();
  renderer.render(model, false, out);
  EXPECT_EQ(out, "");
  model.put_glyph('q');
  renderer.render(model, false, out);
  EXPECT_LE(out.size(), 4u) << "sent: " << out;
}

TEST(Renderer, ScrollOfTheTextWindowUsesTheTerminalsScrolling) {
  TextScreen model;
  model.set_color(10, 0);
  model.clear();
  for (int r = 1; r <= 24; ++r)
    model.print("line " + std::to_string(r) + std::string(60, '.'), r < 24);
  Renderer renderer;
  VtermScreen term(kRows, kCols);
  std::string out;
  renderer.render(model, false, out);
  term.feed(out);
  out.clear();
  model.line_break();
  model.print("new bottom line", false);
  renderer.render(model, false, out);
  term.feed(out);
  expect_shows(term, model, "after scroll");
  EXPECT_LT(out.size(), 60u) << "a redraw of 23 rows would be far larger";
}

TEST(Renderer, BlocksOfRowsMovedEitherWayAreMovedByTheTerminal) {
  struct Case {
    const char* name;
    int first, last, by;  // rows first..last moved down by `by`
  };
  const Case cases[] = {
      {"the window down by 3", 1, 21, 3},
      {"the window up by 7", 8, 24, -7},
      {"a block in the middle up by 2", 8, 15, -2},
      {"a block in the middle down by 5", 3, 10, 5},
      {"the rows to the bottom up by 1", 10, 25, -1},
      {"the rows to the bottom down by 4", 9, 21, 4},
      {"half the screen down by 12", 1, 12, 12},
  };
  for (const Case& c : cases) {
    for (const int terminal_rows : {kRows, kRows + 5}) {
      for (const bool bce : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(terminal_rows) + " rows" +
                     (bce ? "" : ", no bce"));
        TextScreen model;
        model.set_function_keys(false);
        for (int r = 1; r <= kRows; ++r) {
          model.set_color(r % 15 + 1, r % 8);
          model.move_to(r, 1);
          model.print(
              "row " + std::to_string(r) + " " + std::string(60, static_cast<char>('a' + r)),
              false);
        }
        Renderer renderer;
        renderer.set_terminal_rows(terminal_rows);
        renderer.set_back_color_erase(bce);
        VtermScreen term(terminal_rows, kCols);
        std::string out;
        renderer.render(model, false, out);
        term.feed(out);
        move_block(model, c.first, c.last, c.by);
        out.clear();
        renderer.render(model, false, out);
        term.feed(out);
        expect_shows(term, model, c.name);
        // Drawing again even the fewest rows moved would take over 300 bytes;
        // without bce the rows left blank are written as blanks.
        const std::size_t blanks = bce ? 0 : static_cast<std::size_t>(std::abs(c.by)) * kCols;
        EXPECT_LT(out.size(), 100u + blanks) << c.name;
      }
    }
  }
}

TEST(Renderer, BellAndRestore) {
  TextScreen model;
  Renderer renderer;
  VtermScreen term(kRows, kCols);
  std::string out;
  renderer.render(model, true, out);
  renderer.render(model, false, out);
  renderer.restore(model, out);
  term.feed(out);
  EXPECT_EQ(term.bells(), 1);
  EXPECT_TRUE(term.cursor_visible());
}

}  // namespace
}  // namespace vantrel::console

namespace vantrel::console {
namespace {

TEST(Renderer, TheCursorIsHiddenWhileAFrameDraws) {
  TextScreen model;
  model.set_color(10, 1);
  model.clear();
  model.print("title", true);
  Renderer renderer;
  std::string out;
  renderer.render(model, false, out);
  EXPECT_EQ(out.rfind("\x1b[?25l", 0), 0u) << "the first frame hides it before drawing: " << out;

  // Line input shows it; a typed character is drawn where it stands.
  model.set_cursor_shape(CursorShape::kUnderline);
  out.clear();
  renderer.render(model, false, out);
  model.put_glyph('q');
  out.clear();
  renderer.render(model, false, out);
  EXPECT_EQ(out, "q");

  // The line is accepted: the next screen is drawn with the cursor hidden.
  model.set_cursor_shape(CursorShape::kHidden);
  model.set_color(14, 0);
  model.clear();
  model.print("Parameter 1? ", false);
  out.clear();
  renderer.render(model, false, out);
  EXPECT_EQ(out.rfind("\x1b[?25l", 0), 0u) << out;

  // Shown again for the next question, only at the end of the frame that
  // moves it there.
  model.set_cursor_shape(CursorShape::kUnderline);
  model.line_break();
  model.print("Parameter 2? ", false);
  out.clear();
  renderer.render(model, false, out);
  EXPECT_EQ(out.find("\x1b[?25h"), out.size() - 6) << out;
}

TEST(Renderer, KeypadModeAndTheCursorShapeFoundAreGivenBack) {
  TextScreen model;
  Renderer renderer;
  renderer.set_keypad("\x1b[?1h\x1b=", "\x1b[?1l\x1b>");
  renderer.set_ask_cursor_shape(true);
  std::string out;
  renderer.render(model, false, out);
  EXPECT_EQ(out.rfind("\x1b[?1h\x1b=\x1bP$q q\x1b\\\x1b[c", 0), 0u) << out;
  EXPECT_TRUE(renderer.awaits_answer());
  renderer.found_cursor_shape(2);
  renderer.answers_arrived();
  EXPECT_FALSE(renderer.awaits_answer());
  out.clear();
  renderer.render(model, false, out);
  EXPECT_EQ(out, "") << "asked once";
  out.clear();
  renderer.restore(model, out);
  EXPECT_NE(out.find("\x1b[2 q"), std::string::npos) << out;
  EXPECT_EQ(out.find("\x1b[0 q"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 7), "\x1b[?1l\x1b>");
  // After a stop and a continue, the next frame takes the keypad again.
  renderer.invalidate();
  out.clear();
  renderer.render(model, false, out);
  EXPECT_EQ(out.rfind("\x1b[?1h\x1b=", 0), 0u) << out;
}

TEST(Renderer, TheGiveBackLeavesABlankUnderTheCursorInTheDefaultColours) {
  // A terminal that draws its cursor in the default colours must not find
  // it on a blank erased in black; a glyph under the cursor stays as it is.
  for (const bool glyph : {false, true}) {
    SCOPED_TRACE(glyph ? "a glyph under the cursor" : "a blank under the cursor");
    TextScreen model;
    model.set_color(10, 0);
    model.clear();
    if (glyph) {
      model.print("x", false);
      model.move_to(1, 1);
    }
    Renderer renderer;
    VtermScreen term(kRows, kCols);
    std::string out;
    renderer.render(model, false, out);
    renderer.restore(model, out);
    term.feed(out);
    EXPECT_EQ(term.cell(1, 1).bg, glyph ? 0 : -1);
    EXPECT_EQ(term.cell(1, 2).bg, 0) << "the rest keeps its colours";
    EXPECT_EQ(term.cursor_row(), 1);
    EXPECT_EQ(term.cursor_col(), 1);
    EXPECT_TRUE(term.cursor_visible());
  }
}

TEST(Renderer, CursorShapeSequencesSuitTheTerminal) {
  struct Case {
    bool linux_console;
    std::string underline, block, usual;
  };
  const Case cases[] = {{false, "\x1b[3 q", "\x1b[1 q", "\x1b[0 q"},
                        {true, "\x1b[?2c", "\x1b[?4c", "\x1b[?0c"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linux_console ? "Linux console" : "xterm");
    TextScreen model;
    Renderer renderer;
    renderer.set_linux_console(c.linux_console);
    std::string out;
    model.set_cursor_shape(CursorShape::kUnderline);
    renderer.render(model, false, out);
    EXPECT_NE(out.find(c.underline), std::string::npos);
    out.clear();
    model.set_cursor_shape(CursorShape::kBlock);
    renderer.render(model, false, out);
    EXPECT_NE(out.find(c.block), std::string::npos);
    out.clear();
    renderer.restore(model, out);
    EXPECT_NE(out.find(c.usual), std::string::npos);
  }
}

}  // namespace
}  // namespace vantrel::console
