// The bound the benchmarks hold the bytes against must never be beaten: every
// drawing here is played into a real emulator, and whatever it shows, no
// frame may have come in fewer bytes than its bound.
#include "bench/sound_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/assignment.h"
#include "bench/changed_cells.h"
#include "bench/entry_costs.h"
#include "bench/frame.h"
#include "bench/move_metric.h"
#include "bench/snapshot.h"
#include "console/renderer.h"
#include "console/terminfo.h"
#include "tests/support/vterm_screen.h"

namespace vantrel::bench {
namespace {

using testing::VtermScreen;

// Entries written out as the system's databases have them, so that the
// tests do not depend on what a machine has installed.
console::Terminfo xterm_like() {
  console::Terminfo t;
  t.names = {"xterm-like"};
  t.flags = {"am", "bce", "xenl"};
  t.numbers = {{"colors", 256}, {"it", 8}};
  // cud1 and ind are a bare line feed, which goes down a row and keeps the column, so one row down
  // costs 1 byte where ESC [ B would cost 3.
  t.strings = {{"cup", "\x1b[%i%p1%d;%p2%dH"},
               {"home", "\x1b[H"},
               {"hpa", "\x1b[%i%p1%dG"},
               {"vpa", "\x1b[%i%p1%dd"},
               {"cud", "\x1b[%p1%dB"},
               {"cud1", "\n"},
               {"ind", "\n"},
               {"cuu", "\x1b[%p1%dA"},
               {"cuu1", "\x1b[A"},
               {"cuf", "\x1b[%p1%dC"},
               {"cuf1", "\x1b[C"},
               {"cub", "\x1b[%p1%dD"},
               {"cub1", "\b"},
               {"cr", "\r"},
               {"ri", "\x1bM"},
               {"ht", "\t"},
               {"cbt", "\x1b[Z"},
               {"rep", "%p1%c\x1b[%p2%{1}%-%db"},
               {"ich", "\x1b[%p1%d@"},
               {"dch", "\x1b[%p1%dP"},
               {"dch1", "\x1b[P"}};
  return t;
}

// Without REP (st's entry), and without bce, REP or back tab (GNU screen's
// has cbt, the Linux console's not: left out here).
console::Terminfo no_rep() {
  // Copied from the entry above with one string taken out, so a difference between the costs of
  // the two comes from REP alone.
  console::Terminfo t = xterm_like();
  t.strings.erase("rep");
  return t;
}
console::Terminfo no_bce() {
  console::Terminfo t = no_rep();
  // Without bce an erase does not fill cells with the background in force, so blanks in a colour
  // have to be written, at 1 byte each.
  t.flags.erase("bce");
  t.strings.erase("cbt");
  t.numbers["colors"] = 8;
  return t;
}

// A failed conversion is reported with its error text but does not end the test: the caller goes
// on with a default EntryCosts, so failures after that one may only follow from it.
EntryCosts costs_of(const console::Terminfo& t) {
  std::string error;
  const std::optional<EntryCosts> c = entry_costs(t, &error);
  EXPECT_TRUE(c) << error;
  return c.value_or(EntryCosts{});
}

// %i adds one to the first two parameters, so {4, 9} gives 5;10. In the colour string 3 is below 8
// and gives 33; 11 is not, but is below 16, and gives 9 followed by 11 - 8, that is 93; 200 fails
// both tests and gives 38;5;200.
TEST(EntryCosts, ParametersAreFilledInAsTerminfoDoes) {
  const struct {
    const char* name;
    const char* cap;
    std::array<int, 9> params;
    const char* want;
  } kCases[] = {
      {"cup counts from 1", "\x1b[%i%p1%d;%p2%dH", {4, 9}, "\x1b[5;10H"},
      {"rep writes the glyph, then one less", "%p1%c\x1b[%p2%{1}%-%db", {'x', 5}, "x\x1b[4b"},
      {"setaf's low colours",
       "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",
       {3},
       "\x1b[33m"},
      {"setaf's bright colours",
       "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",
       {11},
       "\x1b[93m"},
      {"setaf's others",
       "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",
       {200},
       "\x1b[38;5;200m"},
      {"a width", "%p1%03d", {7}, "007"},
      {"a literal per cent", "100%%", {}, "100%"},
  };
  // An expansion that fails compares as "(none)", which no case wants, so it shows up as a
  // mismatch under the case's name.
  for (const auto& c : kCases)
    EXPECT_EQ(expand_parameters(c.cap, c.params).value_or("(none)"), c.want) << c.name;
  EXPECT_FALSE(expand_parameters("%P1", {})) << "variables are not known here";
}

// A 1 goes only where leaving it out means the same: ESC [ m resets the pen while ESC [ 1 m sets
// bold, so that 1 stays. In ESC [ ; 9 H the semicolon has to stay, or the 9 would be read as the
// row.
TEST(EntryCosts, ParametersOfOneAreLeftOutWhereTheyAreTheDefault) {
  const struct {
    const char* in;
    const char* want;
  } kCases[] = {
      {"\x1b[1;1H", "\x1b[H"}, {"\x1b[5;1H", "\x1b[5H"}, {"\x1b[1;9H", "\x1b[;9H"},
      {"\x1b[1B", "\x1b[B"},   {"\x1b[01G", "\x1b[G"},   {"\x1b[12C", "\x1b[12C"},
      {"\x1b[1b", "\x1b[b"},   {"\x1b[1P", "\x1b[P"},    {"\x1b[1;24r", "\x1b[1;24r"},
      {"\x1b[1m", "\x1b[1m"},  {"\x1b[?1h", "\x1b[?1h"}, {"\r", "\r"},
  };
  // The message starts one byte in, so that a failure does not send a raw ESC to the terminal it
  // is read on.
  for (const auto& c : kCases) EXPECT_EQ(shortest_form(c.in), c.want) << c.in + 1;
}

TEST(EntryCosts, WhatEachEntryOffers) {
  const EntryCosts x = costs_of(xterm_like()), s = costs_of(no_bce());
  EXPECT_EQ(x.cup[1][1], 3);  // ESC [ H
  EXPECT_EQ(x.cup[1][9], 5);  // ESC [ ; 9 H
  EXPECT_EQ(x.cup[10][10], 8);
  EXPECT_EQ(x.down[1], 1);      // line feed
  EXPECT_EQ(x.up[1], 2);        // ESC M
  EXPECT_EQ(x.hpa[1], 3);       // ESC [ G
  EXPECT_EQ(x.rep_tail[1], 3);  // ESC [ b
  // The index counts the repeats after the glyph itself, and the glyph's own bytes are not in it:
  // 50 cells of a 3-byte glyph come to 3 + rep_tail[49] = 8 bytes, against 150 written out.
  EXPECT_EQ(x.rep_tail[49], 5);
  EXPECT_EQ(x.dch[1], 3);
  EXPECT_EQ(x.ich[1], 3);  // ESC [ @: the entry only spells out ESC [ 1 @
  EXPECT_TRUE(x.rep && x.bce);
  EXPECT_FALSE(s.rep || s.bce);
  EXPECT_TRUE(s.bold_is_bright);
  // A sequence the entry lacks is priced at kNoSequence or more, not at 0, since a minimum over
  // the ways to move would take a 0 as a free move.
  EXPECT_GE(s.cbt, kNoSequence);
  EXPECT_GE(s.rep_tail[3], kNoSequence);
}

// Where the cursor stands after the bytes, started at row, col.
std::pair<int, int> lands(int row, int col, const std::string& bytes) {
  // A new emulator for each call, so that no waiting wrap or scrolled row is left over from
  // another move. Rows and columns count from 1, going in and coming out.
  VtermScreen term(kFrameRows, kFrameCols);
  term.feed("\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H" + bytes);
  return {term.cursor_row(), term.cursor_col()};
}

// Leaving out a 1 is right only for final bytes whose default is 1, as those used below are:
// csi(1, 'B') is 3 bytes, csi(12, 'C') is 5. A 0 would be written out, and the callers pass none.
std::string csi(int n, char final) {
  return "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + final;
}

// Moves a drawing could make, each played to see where it lands: no metric
// of the least bytes may be above one that gets there.
std::vector<std::string> some_moves(int fr, int fc, int tr, int tc) {
  // Each candidate is one vertical part and then one horizontal part; the empty strings stand for
  // a row or a column that does not change. A candidate need not land on the target, since the
  // caller plays it and drops those that miss.
  std::vector<std::string> vertical = {""}, horizontal = {""};
  const int dr = tr - fr, dc = tc - fc;
  // Line feeds win for short ways and the counted form for long ones: 2 rows down are 2 bytes
  // against 4, and 5 rows are 5 against 4.
  if (dr > 0) vertical = {std::string(static_cast<std::size_t>(dr), '\n'), csi(dr, 'B')};
  // ESC M takes 2 bytes a row, so it wins for one row up (2 against 3), draws level at two and
  // loses from three on.
  if (dr < 0) {
    std::string up;
    for (int i = 0; i < -dr; ++i) up += "\x1bM";
    vertical = {up, csi(-dr, 'A')};
  }
  if (dr != 0) vertical.push_back(csi(tr, 'd'));
  // Spaces stand for cells written again, at the least a cell can cost; what they leave on the
  // screen does not matter here, as only the cursor's place is compared.
  if (dc > 0) horizontal = {csi(dc, 'C'), std::string(static_cast<std::size_t>(dc), ' ')};
  if (dc < 0) horizontal = {csi(-dc, 'D'), std::string(static_cast<std::size_t>(-dc), '\b')};
  if (dc != 0) horizontal.push_back(csi(tc, 'G'));
  // Tabs on from the start of the row or from here, then back or on.
  for (const std::string& lead : {std::string("\r"), std::string()}) {
    // The column that the tabs so far have reached: a carriage return starts it at 1, otherwise it
    // is where the cursor stands.
    int at = lead.empty() ? fc : 1;
    std::string tabs = lead;
    // The limit on k is what ends the loop for a target in column 80: a tab there stays at 80, so
    // at <= tc would hold for good.
    for (int k = 0; k < 10 && at <= tc; ++k) {
      if (at == tc) horizontal.push_back(tabs);
      if (at < tc) horizontal.push_back(tabs + std::string(static_cast<std::size_t>(tc - at), ' '));
      if (at > tc)
        horizontal.push_back(tabs + std::string(static_cast<std::size_t>(at - tc), '\b'));
      tabs += '\t';
      // Tab stops are at columns 1, 9, 17 and so on, and the last tab stops at the right edge:
      // from 34 the next is 33 / 8 * 8 + 9 = 41.
      at = std::min(kFrameCols, (at - 1) / 8 * 8 + 9);
      // One tab too far and then back can be the shortest way: from column 34 to 40 a tab to 41
      // and a backspace are 2 bytes, where ESC [ 6 C is 4.
      if (at > tc)
        horizontal.push_back(tabs + std::string(static_cast<std::size_t>(at - tc), '\b'));
    }
  }
  // The vertical part goes first and keeps the column, so the horizontal strings, worked out from
  // fc, still start where they expect to.
  std::vector<std::string> out;
  for (const std::string& v : vertical)
    for (const std::string& h : horizontal) out.push_back(v + h);
  std::string cup = "\x1b[";
  if (tr != 1) cup += std::to_string(tr);
  if (tc != 1) cup += ";" + std::to_string(tc);
  out.push_back(cup + "H");
  return out;
}

TEST(MoveMetric, TheLeastBytesOfSomeMoves) {
  const MoveMetric m(costs_of(xterm_like()));
  // The box row case is a line feed and ESC [ 15 G, 1 + 5 bytes, where addressing the cell takes
  // 8. For the right bar, tabs go from 53 to 57 and 65, and writing the cell in 65 again gives 66.
  // The tab stop at 25 is reached from 30 by one back tab, ESC [ Z.
  const struct {
    const char* name;
    int fr, fc, tr, tc, want;
  } kCases[] = {
      {"staying", 5, 5, 5, 5, 0},
      {"one right: write the cell again", 5, 5, 5, 6, 1},
      {"to column 1", 9, 40, 9, 1, 1},
      {"down a column", 9, 40, 10, 40, 1},
      {"the end of a box row to the start of the next", 10, 67, 11, 15, 6},
      {"between entries", 10, 24, 10, 43, 5},
      {"to the right bar by two tabs and a cell", 10, 53, 10, 66, 3},
      {"corner to corner", 1, 1, 25, 80, 8},
      {"back to a tab stop", 3, 30, 3, 25, 3},
  };
  for (const auto& c : kCases) EXPECT_EQ(m.between_cells(c.fr, c.fc, c.tr, c.tc), c.want) << c.name;
  // The wrap after column 80: a glyph goes on in column 1 of the next row.
  EXPECT_EQ(m.to(6, 1, true)[wrap_place(5)], 0);
  // With no glyph to set off the wrap it takes a carriage return and a line feed, 2 bytes.
  EXPECT_EQ(m.to(6, 1, false)[wrap_place(5)], 2) << "no glyph: nothing wraps";
  EXPECT_EQ(m.to(6, 1, true)[cell_place(5, 80)], 1) << "write column 80 again, then wrap";
}

TEST(MoveMetric, NoMoveThatLandsIsShorter) {
  const MoveMetric m(costs_of(xterm_like()));
  // A fixed seed makes a failure come back on the next run; another standard library may still
  // draw other numbers from it, as the distributions are not laid down exactly.
  std::mt19937 rng(7);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int i = 0; i < 300; ++i) {
    const int fr = pick(1, kFrameRows), fc = pick(1, kFrameCols);
    // Every third move keeps its column, which a free pick would do about once in 80, so that
    // purely vertical moves are tried as well.
    const int tr = pick(1, kFrameRows), tc = i % 3 == 0 ? fc : pick(1, kFrameCols);
    const int least = m.between_cells(fr, fc, tr, tc);
    for (const std::string& move : some_moves(fr, fc, tr, tc)) {
      // Only a move that the emulator confirms says anything about the least: a shorter one that
      // ends elsewhere is no evidence against the metric.
      if (lands(fr, fc, move) != std::pair{tr, tc}) continue;
      ASSERT_LE(least, static_cast<int>(move.size()))
          << fr << "," << fc << " to " << tr << "," << tc << " by a move of " << move.size();
    }
  }
}

TEST(Assignment, LeastOfAllPairingsWithPricesThatProveIt) {
  std::mt19937 rng(11);
  for (int n = 1; n <= 7; ++n) {
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<std::vector<int>> cost(n, std::vector<int>(n));
      for (auto& row : cost)
        for (int& c : row) c = std::uniform_int_distribution<int>(0, 12)(rng);
      std::vector<int> order(n);
      // next_permutation visits every order only when it starts from the sorted one. At n = 7 that
      // is 5040 pairings a trial, which keeps this check to small sizes.
      std::iota(order.begin(), order.end(), 0);
      // Above any total that can occur: 7 pairs at 12 each make 84.
      long long least = 1 << 30;
      do {
        long long total = 0;
        for (int i = 0; i < n; ++i) total += cost[i][order[i]];
        least = std::min(least, total);
      } while (std::next_permutation(order.begin(), order.end()));
      const Assignment a = least_assignment(cost);
      ASSERT_EQ(a.cost, least) << n << " by " << n << ", trial " << trial;
      // Any pairing uses each price once, so its priced total is the same sum; with no pair priced
      // above its cost, no pairing can cost less than that sum. The sum being equal to the least
      // cost is then the proof, and SoundBound builds its prices for every place on these demand
      // prices.
      long long priced = 0;
      for (int i = 0; i < n; ++i) {
        priced += a.supply_price[i] + a.demand_price[i];
        for (int j = 0; j < n; ++j) ASSERT_LE(a.supply_price[i] + a.demand_price[j], cost[i][j]);
      }
      ASSERT_EQ(priced, least);
    }
  }
}

// Control bytes made visible, for a failure's message.
std::string readable(const std::string& bytes) {
  std::string out;
  // ESC is told apart first, since the next branch would print it as ^[. A line feed, 10, becomes
  // ^J by adding 64; the cast keeps the bytes of UTF-8, negative where char is signed, from
  // passing for control bytes.
  for (char ch : bytes) {
    if (ch == '\x1b')
      out += "\\E";
    else if (static_cast<unsigned char>(ch) < 32)
      out += "^" + std::string(1, static_cast<char>(ch + 64));
    else
      out += ch;
  }
  return out;
}

// The bell stays at its default of false, so the bounds counted from these frames have no byte for
// one.
Frame shown(const VtermScreen& term) {
  return snapshot(term, "", 0);
}

// Drawings that use each sequence the bound allows: none may come below it.
TEST(SoundBound, CraftedDrawingsDoNotBeatIt) {
  const std::string rule = "\xe2\x94\x80";  // U+2500
  // Most cases hide the cursor in `before`: the bound then takes the start of the next drawing as
  // unknown and free, and while the cursor stays hidden it asks for no last move either. The
  // typing case leaves it shown, so both ends count.
  const struct {
    const char* name;
    console::Terminfo (*entry)();
    std::string before;  // draws the frame before, from a blank screen
    std::string drawing;
  } kCases[] = {
      {"characters deleted pull the rest of the row left", xterm_like,
       "\x1b[?25lText to Display? Welcome to the board", "\x1b[HDisplay \"\x1b[8P\x1b[20C|\""},
      {"characters inserted push the rest right", xterm_like, "\x1b[?25labc def",
       "\x1b[1;4H\x1b[3@XYZ"},
      {"tabs between words", xterm_like, "\x1b[?25l", "\x1b[3HA\tB\tC\tD\t\tE"},
      {"a back tab", xterm_like, "\x1b[?25l\x1b[3;40Hxy", "\x1b[ZQ"},
      {"a rule repeated", xterm_like, "\x1b[?25l", "\x1b[7;15H" + rule + "\x1b[49b"},
      {"a glyph in column 80 wraps", xterm_like, "\x1b[?25l", "\x1b[5;79HABCD"},
      {"the whole screen scrolled by line feeds", xterm_like, "\x1b[?25l\x1b[3Hone\r\ntwo\r\nthree",
       "\x1b[25H\n\n\x1b[22;7Hfour"},
      {"a region scrolled", xterm_like, "\x1b[?25l\x1b[5Hfive\r\nsix\r\nseven\r\neight",
       "\x1b[5;10r\x1b[10H\n\x1b[r"},
      {"lines inserted and deleted", xterm_like, "\x1b[?25l\x1b[2Htwo\r\nthree\r\nfour",
       "\x1b[2H\x1b[2L\x1b[6H\x1b[M"},
      {"an erase in a colour", xterm_like, "\x1b[?25lsome text", "\x1b[44m\x1b[2J"},
      {"the default colours with ESC [ m", xterm_like, "\x1b[?25l\x1b[31;44mred on blue",
       "\x1b[H\x1b[mplain"},
      {"typing where the cursor stands", xterm_like, "name? ", "x"},
      {"the cursor shown and a bell", xterm_like, "\x1b[?25lname? ", "\x1b[?25h\a"},
      {"without bce, blanks written in a colour", no_bce, "\x1b[?25l", "\x1b[44m     "},
      {"without REP, a rule written out", no_rep, "\x1b[?25l",
       "\x1b[2;3H" + rule + rule + rule + rule},
  };
  for (const auto& c : kCases) {
    VtermScreen term(kFrameRows, kFrameCols);
    term.feed(c.before);
    SoundBound bound(costs_of(c.entry()));
    // Counted for its effect, not its result: it makes this frame the previous one and records
    // whether the cursor shows. Without it the drawing would be held against the bound of a first
    // frame, which has no old rows to take.
    bound.count(shown(term));
    term.feed(c.drawing);
    const FrameBound b = bound.count(shown(term));
    // Held against the bare bound, as these drawings do not hide the cursor and show it again
    // around their changes.
    EXPECT_LE(b.bare, c.drawing.size()) << c.name << ": " << readable(c.drawing);
    EXPECT_GE(b.with_hide_show, b.bare) << c.name;
  }
}

// Rows first..last of the model moved by `by` rows, as a list redrawn
// further down or up.
void move_block(console::TextScreen& model, int first, int last, int by) {
  // The caller picks the two ends independently, so they may come in either order.
  if (first > last) std::swap(first, last);
  // Source and target rows may overlap, so the cells are read from a copy; the model's own rows
  // are blanked before they are written.
  const console::TextScreen before = model;
  const console::Cell blank{' ', before.attr()};
  for (int r = first; r <= last; ++r)
    for (int c = 1; c <= kFrameCols; ++c) model.set_cell(r, c, blank);
  // Rows that would leave the screen are dropped. Rows 3 to 5 moved by 2 end in 5 to 7, with 3 and
  // 4 left blank.
  for (int r = first; r <= last; ++r)
    if (r + by >= 1 && r + by <= kFrameRows)
      for (int c = 1; c <= kFrameCols; ++c) model.set_cell(r + by, c, before.at(r, c));
}

// Part of a row moved along it, as a line edited in its middle.
void shift_row(console::TextScreen& model, int row, int from, int by) {
  const console::TextScreen before = model;
  for (int c = from; c <= kFrameCols; ++c) {
    // With from 10 and by 3, column 13 takes what 10 showed and 10 to 12 go blank; with by -3,
    // column 10 takes 13 and 78 to 80 go blank. Columns before `from` are left alone.
    const int src = c - by;
    model.set_cell(
        row, c,
        src >= from && src <= kFrameCols ? before.at(row, src) : console::Cell{' ', before.attr()});
  }
}

// Random screens drawn by the program's renderer and by writing the changed
// cells, each into an emulator of its own, on three kinds of terminal.
TEST(SoundBound, RandomDrawingsDoNotBeatIt) {
  std::mt19937 rng(20261221);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const struct {
    const char* name;
    console::Terminfo (*entry)();
  } kTerminals[] = {{"REP and bce", xterm_like}, {"bce", no_rep}, {"neither", no_bce}};
  for (int run = 0; run < 12; ++run) {
    // Twelve runs over three terminals give each kind four runs of 40 frames.
    const auto& t = kTerminals[run % 3];
    const EntryCosts costs = costs_of(t.entry());
    SoundBound bound(costs);
    console::Renderer renderer;
    // The renderer may use only what the bound has priced: a REP sent for an entry without one
    // could come below a bound that counts the run glyph by glyph.
    renderer.set_back_color_erase(costs.bce);
    renderer.set_repeat_char(costs.rep);
    ChangedCells cells(costs.bce);
    // Kept across the run's frames, so each frame differs from the last by its own few operations,
    // which is what the bound counts.
    console::TextScreen model;
    VtermScreen by_renderer(kFrameRows, kFrameCols), by_cells(kFrameRows, kFrameCols);
    for (int frame = 0; frame < 40; ++frame) {
      for (int ops = pick(1, 10); ops > 0; --ops) {
        switch (pick(0, 9)) {
          case 0:
            model.set_color(pick(0, 31), pick(0, 7));
            break;
          case 1:
            // Clearing comes up about once in 60 operations, so that most frames have old rows to
            // scroll, shift or keep.
            if (pick(0, 5) == 0) model.clear();
            break;
          case 2:
            model.move_to(pick(1, 24), pick(1, 80));
            break;
          case 3: {
            std::string text(static_cast<std::size_t>(pick(0, 60)), ' ');
            // About one character in four is a space, which breaks the text into words with blanks
            // between them.
            for (char& ch : text) ch = static_cast<char>(pick(0, 3) == 0 ? ' ' : pick(33, 126));
            model.print(text, pick(0, 1) == 1);
            break;
          }
          case 4:
            for (int k = pick(1, 6); k > 0; --k) model.line_break();
            break;
          case 5:
            move_block(model, pick(1, kFrameRows), pick(1, kFrameRows), pick(-8, 8));
            break;
          case 6:
            shift_row(model, pick(1, kFrameRows), pick(1, kFrameCols), pick(-6, 6));
            break;
          case 7:
            model.move_to(pick(1, 24), pick(1, 80));
            // A run of one glyph, so that REP has something to repeat; the random text above
            // seldom has two equal glyphs side by side.
            model.print(std::string(static_cast<std::size_t>(pick(1, 60)),
                                    static_cast<char>(pick(0, 1) ? 196 : pick(33, 126))),
                        false);
            break;
          case 8:
            model.set_cursor_shape(static_cast<console::CursorShape>(pick(0, 2)));
            break;
          default:
            // A single letter makes for frames as small as typing, where a bound a few bytes too
            // high would show at once.
            model.print(std::string(1, static_cast<char>(pick(65, 90))), false);
            break;
        }
      }
      std::string out;
      renderer.render(model, false, out);
      by_renderer.feed(out);
      // The target is what the emulator shows after the renderer's bytes, not the model, so the
      // bound is held against a screen that those bytes are known to reach.
      const Frame want = shown(by_renderer);
      const std::string drawn = cells.draw(want);
      by_cells.feed(drawn);
      const std::string where =
          std::string(t.name) + ", run " + std::to_string(run) + ", frame " + std::to_string(frame);
      // Checked before the byte counts, because a drawing that missed the frame could be shorter
      // than the bound without proving anything.
      ASSERT_TRUE(looks_same(shown(by_cells), want)) << "writing the changed cells, " << where;
      // Called once a frame, since each call makes its frame the previous one; both drawings are
      // held against this one result.
      const FrameBound b = bound.count(want);
      // The renderer has to meet the higher bound, with the 12 bytes for hiding and showing the
      // cursor where they apply; writing the changed cells has to meet only the bare one.
      ASSERT_LE(b.with_hide_show, out.size()) << "the renderer, " << where << ": " << readable(out);
      ASSERT_LE(b.bare, drawn.size())
          << "writing the changed cells, " << where << ": " << readable(drawn);
    }
  }
}

}  // namespace
}  // namespace vantrel::bench
