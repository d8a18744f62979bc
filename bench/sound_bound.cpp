#include "bench/sound_bound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "bench/assignment.h"

namespace vantrel::bench {

namespace {

constexpr double kNone = 1e15;
// The cells of a row a drawing writes, by column from 1.
using Written = std::array<bool, kFrameCols + 2>;

bool is_blank(const FrameCell& c) {
  return c.ch == U' ';
}

int glyph_bytes(const FrameCell& c) {
  return c.ch < 0x80 ? 1 : c.ch < 0x800 ? 2 : c.ch < 0x10000 ? 3 : 4;  // UTF-8
}

// Cells one REP can write: one glyph in one colour; blanks by their
// background alone.
bool repeats(const FrameCell& a, const FrameCell& b) {
  return is_blank(a) ? is_blank(b) && a.bg == b.bg : a == b;
}

// Prices that no pairing of chain ends to chain starts can beat: for any
// place x a chain may end at and any place t one may start at, end[x] +
// start[t] is at most the bytes of the move from x to t (and likewise for
// where the cursor starts and where it has to end).
struct Prices {
  std::vector<int> start;  // [cell place]
  std::vector<int> end;    // [place]
  int init = 0;
  int final = 0;
};

enum class Source { kErased, kOld, kShifted };
struct RowChoice {
  Source source = Source::kErased;
  int old_row = 0;
};
using Alignment = std::array<RowChoice, kFrameRows + 1>;

// The count of one frame after another.
class FrameCount {
 public:
  FrameCount(const EntryCosts& costs, const MoveMetric& metric, const Frame& frame,
             const Frame* previous)
      : c_(costs), metric_(metric), f_(frame), old_(previous) {
    for (int r = 1; r <= kFrameRows; ++r) shares(r);
  }

  // The glyphs and the moves, the least over the rows taken.
  double glyphs_and_moves();
  // The SGRs (see the header).
  int colours() const;
  // Whether no drawing can write the frame's changed cells without an
  // escape or a line feed.
  bool needs_escape() const;

 private:
  const FrameCell& now(int r, int col) const { return f_.at(r, col); }
  int run_cost(int k, int bytes) const {
    return c_.rep ? std::min(k * bytes, bytes + c_.rep_tail[static_cast<std::size_t>(k - 1)])
                  : k * bytes;
  }
  // A blank that an erase can make needs no writing.
  bool free_blank(const FrameCell& want) const { return c_.bce && is_blank(want); }
  Written must_erased(int r) const;
  Written must_old(int r, int j) const;
  void shares(int r);
  double row_cost(int r, const Written& must, const Prices& p) const;
  double shifted_cost(int r, int j, const Prices& p, Written* chosen) const;
  double shift_floor(int r, int j, const Prices& p) const;
  double align(const Prices& p, Alignment& choice) const;
  Written written(int r, const RowChoice& choice, const Prices& p) const;
  Prices prices_for(const Alignment& choice) const;
  std::vector<int> init_to_cells() const;

  const EntryCosts& c_;
  const MoveMetric& metric_;
  const Frame& f_;
  const Frame* old_;
  // The least bytes a written cell can cost, as part of any run of its glyph.
  std::array<std::array<double, kFrameCols + 1>, kFrameRows + 1> share_{};
};

Written FrameCount::must_erased(int r) const {
  Written w{};
  for (int col = 1; col <= kFrameCols; ++col) w[col] = !free_blank(now(r, col));
  return w;
}

Written FrameCount::must_old(int r, int j) const {
  Written w{};
  for (int col = 1; col <= kFrameCols; ++col)
    w[col] = !looks_same(old_->at(j, col), now(r, col)) && !free_blank(now(r, col));
  return w;
}

void FrameCount::shares(int r) {
  for (int col = 1; col <= kFrameCols;) {
    int end = col + 1;
    while (end <= kFrameCols && repeats(now(r, col), now(r, end))) ++end;
    const int bytes = glyph_bytes(now(r, col));
    double least = bytes;
    for (int k = 1; k <= end - col; ++k)
      least = std::min(least, static_cast<double>(run_cost(k, bytes)) / k);
    // A run that a REP carries on from column 80 of the row above may cost
    // nothing more (xterm's REP wraps as the glyphs would; libvterm's stops
    // at the row's end).
    if (c_.rep && col == 1 && r > 1 && repeats(now(r - 1, kFrameCols), now(r, 1))) least = 0;
    for (int x = col; x < end; ++x) share_[r][x] = least;
    col = end;
  }
}

double FrameCount::row_cost(int r, const Written& must, const Prices& p) const {
  if (!c_.rep) {
    double cost = 0;
    bool in = false;
    for (int col = 1; col <= kFrameCols; ++col) {
      if (must[col]) {
        if (!in) cost += p.start[cell_place(r, col)];
        cost += glyph_bytes(now(r, col));
      } else if (in) {
        cost += p.end[cell_place(r, col)];
      }
      in = must[col];
    }
    return in ? cost + p.end[wrap_place(r)] : cost;
  }
  // With REP a run of one glyph may go on over cells that already show it.
  // run[k]: the cell is written, the last k cells one run; run[0]: a run
  // that goes on from column 80 of the row above, its bytes counted there.
  std::array<double, kFrameCols + 1> run{}, next{};
  run.fill(kNone);
  next.fill(kNone);
  double out = 0;  // the cell is not written
  const bool goes_on = r > 1 && repeats(now(r - 1, kFrameCols), now(r, 1));
  // No run is longer than the cells of one glyph so far; from 11 cells on a
  // longer run costs no more (the count keeps its two digits).
  constexpr int kLong = 11;
  int longest = 0;
  for (int col = 1; col <= kFrameCols; ++col) {
    const int bytes = glyph_bytes(now(r, col));
    const bool same = col > 1 && repeats(now(r, col - 1), now(r, col));
    const int before = longest;
    longest = same ? std::min(longest + 1, kLong) : 1;
    double next_out = kNone;
    if (!must[col]) {
      next_out = out;
      for (int k = 0; k <= before; ++k)
        next_out = std::min(next_out, run[k] + p.end[cell_place(r, col)]);
    } else {
      const double entered = out + p.start[cell_place(r, col)];
      next[1] = entered + bytes;
      if (col == 1 && goes_on) next[0] = entered;
    }
    for (int k = 0; k <= before; ++k) {
      if (run[k] >= kNone) continue;
      if (same && k == 0) next[0] = std::min(next[0], run[0]);
      if (same && k > 0) {
        const int k2 = std::min(k + 1, kLong);
        next[k2] = std::min(next[k2], run[k] + run_cost(k + 1, bytes) - run_cost(k, bytes));
      }
      if (must[col]) next[1] = std::min(next[1], run[k] + bytes);
    }
    for (int k = 0; k <= longest; ++k) run[k] = next[k], next[k] = kNone;
    out = next_out;
  }
  double best = out;
  for (double v : run) best = std::min(best, v + p.end[wrap_place(r)]);
  return best;
}

// No less than any way of making row r from old row j with characters
// inserted or deleted (kNone where the entry has neither). Whatever the
// shifts, a cell that differs where it is and shows nowhere else in the old
// row is still written; with one op at least, that costs no less than an op
// and those cells. Where no cell could come from elsewhere it is an op more
// than the row as it is.
double FrameCount::shift_floor(int r, int j, const Prices& p) const {
  const int op = std::min(c_.ich[1], c_.dch[1]);
  if (op >= kNoSequence) return kNone;
  Written stays = must_old(r, j);
  for (int x = 1; x <= kFrameCols; ++x) {
    if (!stays[x]) continue;
    for (int k = 1; k <= kFrameCols && stays[x]; ++k)
      if (k != x && looks_same(old_->at(j, k), now(r, x))) stays[x] = false;
  }
  return op + row_cost(r, stays, p);
}

// Row r from old row j with characters inserted or deleted (at least one
// op), each cell then written at its share.
double FrameCount::shifted_cost(int r, int j, const Prices& p, Written* chosen) const {
  // State: old cells used k, the op going on (0 none, 1 inserting, 2
  // deleting), the last new cell written, an op made. Each op is counted at
  // the bytes of its shortest form, whatever its count. Without REP a cell
  // costs its bytes here as in row_cost, so a row without an op comes to
  // that row's own cost and needs no telling apart.
  constexpr int kGaps = 3, kStates = (kFrameCols + 1) * kGaps * 4;
  const int made = c_.rep ? 1 : 0;  // the op flag of a state after an op
  auto index = [made](int k, int g, int w, int op) {
    return ((k * kGaps + g) * 2 + w) * 2 + std::min(op, made);
  };
  // Every column kept where the cells written are wanted back, else two.
  const int kept = chosen ? kFrameCols + 1 : 2;
  std::vector<double> cost(static_cast<std::size_t>(kept * kStates), kNone);
  std::vector<int> from(chosen ? cost.size() : 0, -1);
  auto at = [&](int col, int s) -> double& {
    return cost[static_cast<std::size_t>((col % kept) * kStates + s)];
  };
  auto relax = [&](int col, int s, double v, int pred) {
    if (v < at(col, s) - 1e-9) {
      at(col, s) = v;
      if (chosen) from[static_cast<std::size_t>(col * kStates + s)] = pred;
    }
  };
  at(0, index(0, 0, 0, 0)) = 0;
  for (int col = 0; col <= kFrameCols; ++col) {
    // Deleting old cells leaves the new column where it is.
    for (int k = 0; k < kFrameCols; ++k)
      for (int g = 0; g < kGaps; ++g)
        for (int w = 0; w < 2; ++w)
          for (int op = 0; op <= made; ++op) {
            const double v = at(col, index(k, g, w, op));
            if (v >= kNone) continue;
            relax(col, index(k + 1, 2, w, 1), v + (g == 2 ? 0 : c_.dch[1]),
                  kStates + index(k, g, w, op));
          }
    if (col == kFrameCols) break;
    const int x = col + 1;
    if (!chosen) std::fill_n(&at(x, 0), kStates, kNone);
    const FrameCell& want = now(r, x);
    const bool same = c_.rep && x > 1 && repeats(now(r, x - 1), want);
    for (int k = 0; k <= kFrameCols; ++k)
      for (int g = 0; g < kGaps; ++g)
        for (int w = 0; w < 2; ++w)
          for (int op = 0; op <= made; ++op) {
            const double v = at(col, index(k, g, w, op));
            if (v >= kNone) continue;
            const int here = index(k, g, w, op);
            // The cell as something shows it: needs writing or not.
            auto place = [&](bool must, int k2, int g2, int op2, double base) {
              auto to = [&](int w2, double glyph) {
                double total = base + glyph;
                if (w2 && !w) total += p.start[cell_place(r, x)];
                if (!w2 && w) total += p.end[cell_place(r, x)];
                relax(x, index(k2, g2, w2, op2), total, here);
              };
              if (must) {
                to(1, share_[r][x]);
              } else {
                to(0, 0);
                if (same && w) to(1, 0);
              }
            };
            if (k < kFrameCols) {
              place(!looks_same(old_->at(j, k + 1), want) && !free_blank(want), k + 1, 0, op, v);
            } else {
              // After a delete the row's end is blank.
              place(!free_blank(want), k, 0, op, v);
            }
            // An inserted blank, in the background in force.
            place(!free_blank(want), k, 1, 1, v + (g == 1 ? 0 : c_.ich[1]));
          }
  }
  double best = kNone;
  int best_state = -1;
  for (int k = 0; k <= kFrameCols; ++k)
    for (int g = 0; g < kGaps; ++g)
      for (int w = 0; w < 2; ++w) {
        const int s = index(k, g, w, made);
        const double v = at(kFrameCols, s) + (w ? p.end[wrap_place(r)] : 0);
        if (v < best) best = v, best_state = s;
      }
  if (chosen && best_state >= 0) {
    chosen->fill(false);
    int col = kFrameCols, s = best_state;
    while (col > 0) {
      (*chosen)[col] = (*chosen)[col] || (s / 2) % 2 == 1;
      const int pred = from[static_cast<std::size_t>(col * kStates + s)];
      if (pred >= kStates) {
        s = pred - kStates;
      } else {
        s = pred;
        --col;
      }
    }
  }
  return best;
}

double FrameCount::align(const Prices& p, Alignment& choice) const {
  const int olds = old_ ? kFrameRows : 0;
  using Table = std::array<std::array<double, kFrameRows + 2>, kFrameRows + 2>;
  std::array<double, kFrameRows + 1> erased{};
  Table taken{}, floor{};
  std::array<std::array<bool, kFrameRows + 1>, kFrameRows + 1> shifted{};
  for (int r = 1; r <= kFrameRows; ++r) {
    erased[r] = row_cost(r, must_erased(r), p);
    for (int j = 1; j <= olds; ++j) {
      taken[r][j] = row_cost(r, must_old(r, j), p);
      floor[r][j] = std::min(taken[r][j], shift_floor(r, j, p));
    }
  }
  // ahead[i][j]: new rows 1..i placed, old rows 1..j used up or passed over;
  // behind[i][j]: rows i..25 from old rows j..25.
  auto ahead = [&](const Table& rows, Table& best,
                   std::array<std::array<char, kFrameRows + 2>, kFrameRows + 2>* how) {
    for (int j = 0; j <= olds; ++j) best[0][j] = 0;
    for (int i = 1; i <= kFrameRows; ++i) {
      for (int j = 0; j <= olds; ++j) {
        best[i][j] = best[i - 1][j] + erased[i];
        char h = 'e';
        if (j > 0 && best[i][j - 1] < best[i][j]) best[i][j] = best[i][j - 1], h = 'p';
        if (j > 0 && best[i - 1][j - 1] + rows[i][j] < best[i][j])
          best[i][j] = best[i - 1][j - 1] + rows[i][j], h = 't';
        if (how) (*how)[i][j] = h;
      }
    }
  };
  Table best{}, low_ahead{}, low_behind{};
  ahead(taken, best, nullptr);
  const double without_shifts = best[kFrameRows][olds];
  if (olds > 0) {
    ahead(floor, low_ahead, nullptr);
    for (int j = 1; j <= olds + 1; ++j) low_behind[kFrameRows + 1][j] = 0;
    for (int i = kFrameRows; i >= 1; --i) {
      low_behind[i][olds + 1] = low_behind[i + 1][olds + 1] + erased[i];
      for (int j = olds; j >= 1; --j)
        low_behind[i][j] = std::min({low_behind[i + 1][j] + erased[i], low_behind[i][j + 1],
                                     low_behind[i + 1][j + 1] + floor[i][j]});
    }
    // A shift is worked out only where an alignment through it could come
    // below the best without shifts: the others cannot change the least.
    for (int r = 1; r <= kFrameRows; ++r)
      for (int j = 1; j <= olds; ++j) {
        if (floor[r][j] >= taken[r][j] ||
            low_ahead[r - 1][j - 1] + floor[r][j] + low_behind[r + 1][j + 1] >= without_shifts)
          continue;
        const double s = shifted_cost(r, j, p, nullptr);
        if (s < taken[r][j]) taken[r][j] = s, shifted[r][j] = true;
      }
  }
  std::array<std::array<char, kFrameRows + 2>, kFrameRows + 2> how{};
  ahead(taken, best, &how);
  for (int i = kFrameRows, j = olds; i > 0;) {
    if (how[i][j] == 'p') {
      --j;
    } else if (how[i][j] == 'e') {
      choice[i] = RowChoice{Source::kErased, 0};
      --i;
    } else {
      choice[i] = RowChoice{shifted[i][j] ? Source::kShifted : Source::kOld, j};
      --i, --j;
    }
  }
  return best[kFrameRows][olds] + p.init + p.final;
}

Written FrameCount::written(int r, const RowChoice& choice, const Prices& p) const {
  if (choice.source == Source::kErased) return must_erased(r);
  if (choice.source == Source::kOld) return must_old(r, choice.old_row);
  Written w{};
  shifted_cost(r, choice.old_row, p, &w);
  return w;
}

// Where the cursor starts, to every cell: nothing known after a frame that
// hid it (the drawing before may have left it anywhere).
std::vector<int> FrameCount::init_to_cells() const {
  if (!old_ || old_->cursor == FrameCursor::kHidden) return std::vector<int>(kCells, 0);
  std::vector<int> label(kPlaces, kNoSequence);
  label[cell_place(old_->cursor_row, old_->cursor_col)] = 0;
  // A glyph in column 80 leaves the cursor showing there, waiting to wrap.
  if (old_->cursor_col == kFrameCols) label[wrap_place(old_->cursor_row)] = 0;
  return metric_.from(label);
}

// Prices from the least pairing of one alignment's chains, extended to every
// place so that they hold for any other alignment too.
Prices FrameCount::prices_for(const Alignment& choice) const {
  Prices seed;
  seed.start.assign(kCells, 0);
  seed.end.assign(kPlaces, 0);
  std::vector<int> starts, ends;  // places
  for (int r = 1; r <= kFrameRows; ++r) {
    const Written w = written(r, choice[r], seed);
    for (int col = 1; col <= kFrameCols; ++col) {
      if (w[col] && (col == 1 || !w[col - 1])) starts.push_back(cell_place(r, col));
      if (w[col] && (col == kFrameCols || !w[col + 1]))
        ends.push_back(col == kFrameCols ? wrap_place(r) : cell_place(r, col + 1));
    }
  }
  const bool shown = f_.cursor != FrameCursor::kHidden;
  // Each demand's bytes from every place: the chain starts, then the end.
  std::vector<std::vector<int>> to;
  for (int s : starts) to.push_back(metric_.to(s / kFrameCols + 1, s % kFrameCols + 1, true));
  if (shown) {
    to.push_back(metric_.to(f_.cursor_row, f_.cursor_col, false));
    if (f_.cursor_col == kFrameCols) to.back()[wrap_place(f_.cursor_row)] = 0;
  } else {
    to.emplace_back(kPlaces, 0);
  }
  const std::vector<int> init_cells = init_to_cells();
  const bool init_known = old_ && old_->cursor != FrameCursor::kHidden;
  auto init_to_final = [&] {
    if (!init_known) return 0;
    const std::vector<int>& d = to.back();
    int v = d[cell_place(old_->cursor_row, old_->cursor_col)];
    if (old_->cursor_col == kFrameCols) v = std::min(v, d[wrap_place(old_->cursor_row)]);
    return v;
  };
  const int n = static_cast<int>(to.size());
  std::vector<std::vector<int>> cost(n, std::vector<int>(n));
  for (int t = 0; t < n; ++t) {
    cost[0][t] = t + 1 < n ? init_cells[starts[t]] : init_to_final();
    for (int s = 1; s < n; ++s) cost[s][t] = to[t][ends[s - 1]];
  }
  const Assignment a = least_assignment(cost);
  // Every place a chain can end at: after a cell, or waiting to wrap.
  Prices p;
  p.end.assign(kPlaces, -kNoSequence);
  for (int x = 0; x < kPlaces; ++x) {
    if (x < kCells && x % kFrameCols == 0) continue;  // column 1
    long long v = kNoSequence;
    for (int t = 0; t < n; ++t) v = std::min(v, to[t][x] - a.demand_price[t]);
    p.end[x] = static_cast<int>(v);
  }
  long long init = kNoSequence;
  for (int t = 0; t < n; ++t) init = std::min(init, cost[0][t] - a.demand_price[t]);
  p.init = static_cast<int>(init);
  std::vector<int> label(kPlaces);
  for (int x = 0; x < kPlaces; ++x) label[x] = p.end[x] <= -kNoSequence ? kNoSequence : -p.end[x];
  p.start = metric_.from(label);
  for (int t = 0; t < kCells; ++t) p.start[t] = std::min(p.start[t], init_cells[t] - p.init);
  long long fin = init_to_final() - p.init;
  for (int x = 0; x < kPlaces; ++x)
    if (p.end[x] > -kNoSequence)
      fin = std::min(fin, to.back()[x] - static_cast<long long>(p.end[x]));
  p.final = static_cast<int>(fin);
  return p;
}

double FrameCount::glyphs_and_moves() {
  // A first alignment by the rows' glyphs and a byte per chain, then the
  // prices of its least pairing; each round's alignment under the prices is
  // a bound, and its pairing gives the next round's prices.
  Prices rough;
  rough.start.assign(kCells, 1);
  rough.end.assign(kPlaces, 0);
  Alignment choice{};
  align(rough, choice);
  double best = 0;
  for (int round = 0; round < 2; ++round) {
    const Prices p = prices_for(choice);
    Alignment next{};
    best = std::max(best, align(p, next));
    bool same = true;
    for (int r = 1; r <= kFrameRows; ++r)
      same = same && next[r].source == choice[r].source && next[r].old_row == choice[r].old_row;
    if (same) break;
    choice = next;
  }
  return best;
}

int FrameCount::colours() const {
  // The looks the old frame shows somewhere: a cell that has one may come
  // from it by a scroll or a shift; the others are written or erased in
  // their colours.
  std::set<std::tuple<char32_t, int, int, bool>> old_glyphs;
  std::set<int> old_blanks;
  if (old_)
    for (const FrameCell& cell : old_->cells) {
      if (is_blank(cell))
        old_blanks.insert(cell.bg);
      else
        old_glyphs.insert({cell.ch, cell.fg, cell.bg, cell.blink});
    }
  std::set<std::tuple<int, int, bool>> pens;
  std::set<int> blank_bgs;
  for (const FrameCell& cell : f_.cells) {
    if (is_blank(cell)) {
      if (!old_blanks.count(cell.bg)) blank_bgs.insert(cell.bg);
    } else if (!old_glyphs.count({cell.ch, cell.fg, cell.bg, cell.blink})) {
      pens.insert({cell.fg, cell.bg, cell.blink});
    }
  }
  std::vector<int> each;
  for (const auto& [fg, bg, blink] : pens) {
    blank_bgs.erase(bg);  // that pen erases or writes those blanks too
    if (fg == 7 && bg == 0 && !blink)
      each.push_back(3);  // ESC [ m: the terminal's default colours
    else if (blink || (c_.bold_is_bright && fg >= 8))
      each.push_back(4);  // ESC [ 5 m or ESC [ 1 m from the pen beside it
    else
      each.push_back(5);  // one colour of two digits
  }
  for (int bg : blank_bgs) each.push_back(bg == 0 ? 3 : 5);
  if (each.empty()) return 0;
  int total = 0;
  for (int v : each) total += v;
  // The one in force when the frame begins costs nothing.
  return total - *std::max_element(each.begin(), each.end());
}

bool FrameCount::needs_escape() const {
  if (!old_) return true;  // the first frame draws everything
  // Glyphs written in the cursor's row in one pen, with CR, BS and tabs to
  // move, need neither; placing the cursor at the end is no drawing.
  const int row = old_->cursor_row;
  bool any = false;
  std::set<std::tuple<int, int, bool>> pens;
  std::set<int> bgs;
  for (int r = 1; r <= kFrameRows; ++r)
    for (int col = 1; col <= kFrameCols; ++col) {
      const FrameCell& want = now(r, col);
      if (looks_same(old_->at(r, col), want)) continue;
      if (r != row) return true;
      any = true;
      bgs.insert(want.bg);
      if (!is_blank(want)) pens.insert({want.fg, want.bg, want.blink});
    }
  return any && (pens.size() > 1 || bgs.size() > 1);
}

}  // namespace

FrameBound SoundBound::count(const Frame& frame) {
  FrameCount count(costs_, metric_, frame, have_previous_ ? &previous_ : nullptr);
  FrameBound b;
  b.bare = static_cast<std::size_t>(std::ceil(count.glyphs_and_moves() - 1e-6)) +
           static_cast<std::size_t>(count.colours());
  const bool visible = frame.cursor != FrameCursor::kHidden;
  if (visible != visible_) b.bare += 6;  // ESC [ ? 25 h or l
  if (frame.bell) b.bare += 1;
  b.with_hide_show = b.bare;
  if (visible && visible_ && count.needs_escape()) b.with_hide_show += 12;
  visible_ = visible;
  previous_ = frame;
  have_previous_ = true;
  return b;
}

}  // namespace vantrel::bench
