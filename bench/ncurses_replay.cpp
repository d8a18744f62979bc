#include "bench/ncurses_replay.h"

#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace vantrel::bench {

namespace {

// Reads what the pipe holds: all ncurses has written, since it writes
// before refresh() and friends return.
std::string drain(int fd) {
  std::string out;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

bool ncurses_replay(const std::vector<Frame>& frames, const char* term, NcursesBytes& out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  // Room for a whole frame, so a refresh never waits for the reader.
  fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  FILE* to_terminal = fdopen(fds[1], "w");
  FILE* from_terminal = std::fopen("/dev/null", "r");
  if (!to_terminal || !from_terminal) return false;
  // A pipe has no window size: ncurses takes it from the environment.
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  if (!std::setlocale(LC_ALL, "C.UTF-8")) return false;
  SCREEN* screen = newterm(term, to_terminal, from_terminal);
  if (!screen) return false;
  set_term(screen);
  out.version = curses_version();
  typeahead(-1);
  start_color();
  // Pair 0 in the terminal's own colours: the reset ncurses sends after each
  // update is then the shortest it can be.
  use_default_colors();
  // A pair for each foreground and background the frames have, made at the
  // start (an entry of 8 colours has 64 pairs: not one for each of 16 on 8).
  const bool bold_is_bright = COLORS < 16;
  short pairs[16][8] = {};
  short next_pair = 1;
  for (const Frame& f : frames)
    for (const FrameCell& cell : f.cells) {
      const int fg = bold_is_bright ? cell.fg & 7 : cell.fg;
      short& pair = pairs[fg][cell.bg & 7];
      if (pair != 0) continue;
      if (next_pair >= COLOR_PAIRS) return false;
      pair = next_pair++;
      init_pair(pair, static_cast<short>(fg), static_cast<short>(cell.bg & 7));
    }
  // The first refresh switches to the alternate screen, sets the modes and
  // clears: set-up that a program pays once, left out of the count.
  refresh();
  std::fflush(to_terminal);
  out.setup = drain(fds[0]);

  bool ok = LINES == kFrameRows && COLS == kFrameCols;
  for (const Frame& f : frames) {
    for (int r = 1; ok && r <= kFrameRows; ++r) {
      cchar_t row[kFrameCols];
      for (int c = 1; c <= kFrameCols; ++c) {
        const FrameCell& cell = f.at(r, c);
        const wchar_t text[2] = {static_cast<wchar_t>(cell.ch), L'\0'};
        attr_t attrs = cell.blink ? A_BLINK : A_NORMAL;
        if (bold_is_bright && cell.fg >= 8) attrs |= A_BOLD;
        const int fg = bold_is_bright ? cell.fg & 7 : cell.fg;
        setcchar(&row[c - 1], text, attrs, pairs[fg][cell.bg & 7], nullptr);
      }
      // Whole rows, which neither move the cursor nor wrap at the last cell.
      mvadd_wchnstr(r - 1, 0, row, kFrameCols);
    }
    if (f.cursor == FrameCursor::kHidden) {
      curs_set(0);
      leaveok(stdscr, TRUE);
    } else {
      curs_set(1);
      leaveok(stdscr, FALSE);
      move(f.cursor_row - 1, f.cursor_col - 1);
    }
    refresh();
    if (f.bell) beep();
    std::fflush(to_terminal);
    out.frames.push_back(drain(fds[0]));
  }
  endwin();
  std::fflush(to_terminal);
  drain(fds[0]);
  delscreen(screen);
  std::fclose(to_terminal);
  std::fclose(from_terminal);
  close(fds[0]);
  return ok;
}

}  // namespace vantrel::bench
