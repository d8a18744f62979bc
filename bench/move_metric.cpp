#include "bench/move_metric.h"

#include <algorithm>

namespace vantrel::bench {

namespace {

constexpr int kTabWidth = 8;

// The tab stops are those a terminal starts with: columns 1, 9, 17, ...
int next_tab_stop(int col) {
  return std::min(kFrameCols, (col - 1) / kTabWidth * kTabWidth + kTabWidth + 1);
}
int previous_tab_stop(int col) {
  return (col - 2) / kTabWidth * kTabWidth + 1;
}

template <std::size_t N>
void shortest_paths(std::array<std::array<int, N>, N>& d) {
  for (std::size_t k = 1; k < N; ++k)
    for (std::size_t i = 1; i < N; ++i)
      for (std::size_t j = 1; j < N; ++j) d[i][j] = std::min(d[i][j], d[i][k] + d[k][j]);
}

}  // namespace

MoveMetric::MoveMetric(const EntryCosts& c) {
  for (int a = 1; a <= kFrameRows; ++a) {
    for (int b = 1; b <= kFrameRows; ++b) {
      int best = a == b ? 0 : c.vpa[b];
      if (b > a) best = std::min(best, c.down[b - a]);
      if (b < a) best = std::min(best, c.up[a - b]);
      vertical_[a][b] = best;
    }
  }
  shortest_paths(vertical_);
  for (int a = 1; a <= kFrameCols; ++a) {
    for (int b = 1; b <= kFrameCols; ++b) {
      int best = a == b ? 0 : c.hpa[b];
      if (b == 1) best = std::min(best, c.cr);
      if (b > a) best = std::min(best, c.right[b - a]);
      if (b < a) best = std::min(best, c.left[a - b]);
      if (b == a + 1) best = std::min(best, 1);  // writing the cell again
      if (a < kFrameCols && b == next_tab_stop(a)) best = std::min(best, c.ht);
      if (a > 1 && b == previous_tab_stop(a)) best = std::min(best, c.cbt);
      horizontal_[a][b] = best;
    }
  }
  shortest_paths(horizontal_);
  // cup to (r', c'), then down or up to the row and along it to the column.
  std::array<std::array<int, kFrameCols + 1>, kFrameRows + 1> along{};
  for (int r = 1; r <= kFrameRows; ++r) {
    for (int col = 1; col <= kFrameCols; ++col) {
      int best = kNoSequence;
      for (int from = 1; from <= kFrameCols; ++from)
        best = std::min(best, c.cup[r][from] + horizontal_[from][col]);
      along[r][col] = best;
    }
  }
  for (int r = 1; r <= kFrameRows; ++r) {
    for (int col = 1; col <= kFrameCols; ++col) {
      int best = kNoSequence;
      for (int from = 1; from <= kFrameRows; ++from)
        best = std::min(best, along[from][col] + vertical_[from][r]);
      by_cup_[r][col] = best;
    }
  }
}

int MoveMetric::between_cells(int from_row, int from_col, int to_row, int to_col) const {
  return std::min(vertical_[from_row][to_row] + horizontal_[from_col][to_col],
                  by_cup_[to_row][to_col]);
}

std::vector<int> MoveMetric::to(int row, int col, bool glyph) const {
  // Through the wrap of row r: write its column 80 (1 byte), then the glyph
  // goes to column 1 of row r + 1, or one more written cell is column 2.
  std::array<int, kFrameRows + 1> after_wrap{};
  for (int r = 1; r < kFrameRows; ++r)
    after_wrap[r] = glyph && row == r + 1 && col == 1 ? 0 : 1 + between_cells(r + 1, 2, row, col);
  std::array<int, kFrameRows + 1> via_row{};  // from row x to some (r, 80), then the wrap
  int via_cup = kNoSequence;
  for (int x = 1; x <= kFrameRows; ++x) {
    via_row[x] = kNoSequence;
    for (int r = 1; r < kFrameRows; ++r)
      via_row[x] = std::min(via_row[x], vertical_[x][r] + 1 + after_wrap[r]);
  }
  for (int r = 1; r < kFrameRows; ++r)
    via_cup = std::min(via_cup, by_cup_[r][kFrameCols] + 1 + after_wrap[r]);
  std::vector<int> d(kPlaces);
  for (int xr = 1; xr <= kFrameRows; ++xr)
    for (int xc = 1; xc <= kFrameCols; ++xc)
      d[cell_place(xr, xc)] = std::min(
          {between_cells(xr, xc, row, col), horizontal_[xc][kFrameCols] + via_row[xr], via_cup});
  for (int r = 1; r <= kFrameRows; ++r) {
    int best = d[cell_place(r, kFrameCols)];
    if (r < kFrameRows) best = std::min(best, after_wrap[r]);
    d[wrap_place(r)] = best;
  }
  return d;
}

std::vector<int> MoveMetric::from(const std::vector<int>& label) const {
  int least_label = kNoSequence;
  for (int l : label) least_label = std::min(least_label, l);
  // The least label plus the horizontal part to each column, row by row;
  // the wrap state moves as column 80 does.
  auto spread = [&](auto label_at) {
    std::vector<int> out(kCells);
    std::array<std::array<int, kFrameCols + 1>, kFrameRows + 1> in_row{};
    for (int r = 1; r <= kFrameRows; ++r) {
      for (int col = 1; col <= kFrameCols; ++col) {
        int best = kNoSequence;
        for (int from = 1; from <= kFrameCols; ++from)
          best = std::min(best, label_at(r, from) + horizontal_[from][col]);
        in_row[r][col] = best;
      }
    }
    for (int tr = 1; tr <= kFrameRows; ++tr) {
      for (int tc = 1; tc <= kFrameCols; ++tc) {
        int best = kNoSequence;
        for (int r = 1; r <= kFrameRows; ++r)
          best = std::min(best, vertical_[r][tr] + in_row[r][tc]);
        out[cell_place(tr, tc)] = best;
      }
    }
    return out;
  };
  std::vector<int> u = spread([&](int r, int col) {
    int l = label[cell_place(r, col)];
    if (col == kFrameCols) l = std::min(l, label[wrap_place(r)]);
    return std::min(l, kNoSequence);
  });
  for (int t = 0; t < kCells; ++t)
    u[t] = std::min(u[t], least_label + by_cup_[t / kFrameCols + 1][t % kFrameCols + 1]);
  // In the wrap state of row r: stand on (r, 80) and write it, or be there.
  std::array<int, kFrameRows + 1> wrapped{};
  for (int r = 1; r < kFrameRows; ++r)
    wrapped[r] = std::min(u[cell_place(r, kFrameCols)] + 1, label[wrap_place(r)]);
  // The glyph goes to column 1 of the next row; one more written is column 2.
  const std::vector<int> after = spread([&](int r, int col) {
    return r > 1 && col == 2 ? std::min(wrapped[r - 1] + 1, kNoSequence) : kNoSequence;
  });
  // (A cup after the wrap is no shorter than one from where the wrap began.)
  for (int t = 0; t < kCells; ++t) {
    const int tr = t / kFrameCols + 1, tc = t % kFrameCols + 1;
    u[t] = std::min(u[t], after[t]);
    if (tc == 1 && tr > 1) u[t] = std::min(u[t], wrapped[tr - 1]);
  }
  return u;
}

}  // namespace vantrel::bench
