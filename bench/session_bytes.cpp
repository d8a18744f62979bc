// Bytes sent to the terminal over a recorded session: what Vantrel really
// sent on the pty, Vantrel's renderer replaying the frames for three
// terminals, ncurses, a naive full repaint, two ways of writing changed
// cells, and the bounds with and without REP. Every replayed drawing is
// played into an emulator, which must show each frame.
// Usage: session_bytes FRAMES_FILE [PER_FRAME_CSV]
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "bench/changed_cells.h"
#include "bench/frame.h"
#include "bench/frame_screen.h"
#include "bench/moved_rows_bound.h"
#include "bench/naive_repaint.h"
#include "bench/ncurses_replay.h"
#include "bench/report.h"
#include "bench/snapshot.h"
#include "console/renderer.h"
#include "console/terminal_traits.h"
#include "console/terminfo.h"
#include "tests/support/vterm_screen.h"

namespace vantrel::bench {
namespace {

using Counts = std::vector<std::size_t>;

// The terminals the renderer replays the frames for, with the traits their
// terminfo entries give: REP and bce, bce alone, neither.
struct ReplayTerminal {
  const char* term;
  bool rep;  // what the entry is expected to say, when it cannot be read
  bool bce;
};
constexpr ReplayTerminal kReplayTerminals[] = {
    {"xterm-256color", true, true}, {"linux", false, true}, {"screen", false, false}};
constexpr std::size_t kReplays = std::size(kReplayTerminals);

console::TerminalTraits replay_traits(const ReplayTerminal& t) {
  console::TerminalTraits traits;
  traits.repeat_char = t.rep;
  traits.back_color_erase = t.bce;
  const auto entry = console::load_terminfo(t.term, console::terminfo_environment());
  if (entry) traits = console::terminal_traits(entry, console::TerminalPlace{});
  return traits;
}

// Each way's bytes for each frame.
struct Drawings {
  Counts pty;
  std::vector<std::string> replay[kReplays];
  std::vector<std::string> ncurses, naive, bound, cells;
  // The moved-rows bounds are counted, not written: without REP, with it,
  // and without REP for a terminal that erases in its own background.
  Counts moved, moved_rep, moved_no_bce;
  std::string ncurses_setup;
  std::string ncurses_version;
  console::TerminalTraits traits[kReplays];
};

bool draw_all(const std::vector<Frame>& frames, Drawings& d) {
  console::Renderer renderers[kReplays];
  for (std::size_t i = 0; i < kReplays; ++i) {
    d.traits[i] = replay_traits(kReplayTerminals[i]);
    renderers[i].set_back_color_erase(d.traits[i].back_color_erase);
    renderers[i].set_repeat_char(d.traits[i].repeat_char);
  }
  NaiveRepaint naive;
  ChangedCells bound(true), cells(false);
  MovedRowsBound moved(false), moved_rep(true), moved_no_bce(false, false);
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const Frame& f = frames[k];
    const Frame* next = k + 1 < frames.size() ? &frames[k + 1] : nullptr;
    d.pty.push_back(f.sent_bytes);
    for (std::size_t i = 0; i < kReplays; ++i) {
      d.replay[i].emplace_back();
      renderers[i].render(to_text_screen(f, next), f.bell, d.replay[i].back());
    }
    d.naive.push_back(naive.draw(f));
    d.bound.push_back(bound.draw(f));
    d.cells.push_back(cells.draw(f));
    d.moved.push_back(moved.count(f));
    d.moved_rep.push_back(moved_rep.count(f));
    // The bound for a terminal with bce holds for one without it too.
    d.moved_no_bce.push_back(std::max(moved_no_bce.count(f), d.moved.back()));
  }
  NcursesBytes n;
  if (!ncurses_replay(frames, n)) return false;
  d.ncurses = n.frames;
  d.ncurses_setup = n.setup;
  d.ncurses_version = n.version;
  return true;
}

// The frames that the bytes, played in order into an emulator after setup,
// do not show.
std::size_t misdrawn(const std::vector<Frame>& frames, const std::vector<std::string>& bytes,
                     const std::string& setup = "") {
  testing::VtermScreen screen(kFrameRows, kFrameCols);
  screen.feed(setup);
  std::size_t bad = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    screen.feed(bytes[i]);
    bad += !looks_same(snapshot(screen, "", 0), frames[i]);
  }
  return bad;
}

Counts sizes(const std::vector<std::string>& bytes) {
  Counts out;
  for (const std::string& b : bytes) out.push_back(b.size());
  return out;
}

std::size_t sum(const Counts& v) {
  std::size_t s = 0;
  for (std::size_t n : v) s += n;
  return s;
}

// The cost of the frames whose label starts with prefix: how many, the most
// and the mean.
struct Subset {
  std::size_t count = 0;
  std::size_t max = 0;
  double mean = 0;
};

Subset subset(const std::vector<Frame>& frames, const Counts& counts, const std::string& prefix) {
  Subset s;
  std::size_t total = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].label.rfind(prefix, 0) != 0) continue;
    ++s.count;
    total += counts[i];
    s.max = std::max(s.max, counts[i]);
  }
  if (s.count) s.mean = static_cast<double>(total) / static_cast<double>(s.count);
  return s;
}

struct Way {
  const char* name;
  Counts counts;
};

void write_per_frame(const std::string& path, const std::vector<Frame>& frames,
                     const std::vector<Way>& ways) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return;
  std::fprintf(out, "frame,label");
  for (const Way& w : ways) std::fprintf(out, ",%s", w.name);
  std::fprintf(out, "\n");
  for (std::size_t i = 0; i < frames.size(); ++i) {
    std::fprintf(out, "%zu,%s", i, frames[i].label.c_str());
    for (const Way& w : ways) std::fprintf(out, ",%zu", w.counts[i]);
    std::fprintf(out, "\n");
  }
  std::fclose(out);
}

// Frames where ours sent more bytes than ref.
std::size_t frames_above(const Counts& ours, const Counts& ref) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) n += ours[i] > ref[i];
  return n;
}

void ratio_row(const char* name, double a, double b, const char* goal, double limit,
               const char* ref_prefix = "") {
  const Met met = limit <= 0 ? Met::kNoGoal : (a <= limit * b ? Met::kYes : Met::kNo);
  print_row(name, figure(a, 0, "B"), ref_prefix + figure(b, 0, "B"), a, b, goal, met);
}

void session_row(const char* name, const Counts& ours, const Counts& ref, const char* goal,
                 double limit) {
  ratio_row(name, static_cast<double>(sum(ours)), static_cast<double>(sum(ref)), goal, limit);
}

void count_row(const char* name, std::size_t n, std::size_t of, const char* goal) {
  print_row(name, figure(static_cast<double>(n), 0), "of " + figure(static_cast<double>(of), 0),
            static_cast<double>(n), 0, goal, n == 0 ? Met::kYes : Met::kNo);
}

struct Ways {
  const Counts& pty;
  const Counts* replay;  // kReplays of them
  const Counts& ncurses;
  const Counts& naive;
  const Counts& cells_bound;
  const Counts& moved;
  const Counts& moved_rep;
  const Counts& moved_no_bce;
};

void print_rows(const std::vector<Frame>& frames, const Ways& w) {
  session_row("Session bytes (pty) vs ncurses", w.pty, w.ncurses, "<= 1.0x", 1.0);
  session_row("Session bytes (renderer replay) vs ncurses", w.replay[0], w.ncurses, "<= 1.0x", 1.0);
  session_row("Session bytes (pty, REP) vs the bound with REP", w.pty, w.moved_rep, "<= 1.3x", 1.3);
  session_row("Session bytes (replay, xterm-256color: REP) vs the bound with REP", w.replay[0],
              w.moved_rep, "<= 1.3x", 1.3);
  session_row("Session bytes (replay, linux: no REP) vs the bound", w.replay[1], w.moved,
              "<= 1.15x", 1.15);
  session_row("Session bytes (replay, screen: no REP, no bce) vs the bound", w.replay[2], w.moved,
              "<= 1.15x", 1.15);
  // That bound lets an erase make every blank; without bce none can.
  session_row("Session bytes (replay, screen: no REP, no bce) vs the bound without bce",
              w.replay[2], w.moved_no_bce, "<= 1.15x", 1.15);
  session_row("Session bytes (pty) vs writing changed cells or a clear", w.pty, w.cells_bound, "-",
              0);
  session_row("Session bytes (pty) vs naive full repaint", w.pty, w.naive, "-", 0);

  const Subset redraw = subset(frames, w.pty, "enter@redraw");
  const Subset redraw_nc = subset(frames, w.ncurses, "enter@redraw");
  const Subset redraw_bound = subset(frames, w.moved_rep, "enter@redraw");
  ratio_row("\"!\" after the menu scrolled up (pty) vs ncurses", redraw.mean, redraw_nc.mean,
            "<= 1.0x", 1.0);
  ratio_row("\"!\" after the menu scrolled up (pty) vs the bound with REP", redraw.mean,
            redraw_bound.mean, "-", 0, "bound ");
  const Subset menu = subset(frames, w.pty, "enter@menu");
  const Subset menu_nc = subset(frames, w.ncurses, "enter@menu");
  const Subset menu_bound = subset(frames, w.moved_rep, "enter@menu");
  const Subset menu_plain = subset(frames, w.moved, "enter@menu");
  ratio_row("Menu after a confirmation (pty, mean) vs the bound with REP", menu.mean,
            menu_bound.mean, "-", 0, "bound ");
  ratio_row("Menu after a confirmation (pty, mean) vs the bound without REP", menu.mean,
            menu_plain.mean, "-", 0, "bound ");
  ratio_row("Menu after a confirmation (pty, mean) vs ncurses", menu.mean, menu_nc.mean, "<= 1.0x",
            1.0);
  count_row("Frames where the pty got more bytes than ncurses sends",
            frames_above(w.pty, w.ncurses), frames.size(), "0");
  std::size_t below = 0;
  for (std::size_t i = 0; i < frames.size(); ++i)
    below += w.pty[i] < w.moved_rep[i] || w.replay[0][i] < w.moved_rep[i] ||
             w.replay[1][i] < w.moved[i] || w.replay[2][i] < w.moved_no_bce[i] ||
             w.ncurses[i] < w.moved_rep[i];
  count_row("Frames drawn in fewer bytes than their bound", below, frames.size(), "0");

  const struct {
    const char* name;
    const char* prefix;
  } kTyped[] = {{"One ASCII character typed at the end of the file name (max)", "type@name"},
                {"One ASCII character typed at the end of any answer (max)", "type"}};
  for (const auto& t : kTyped) {
    const Subset ours = subset(frames, w.pty, t.prefix), ref = subset(frames, w.moved, t.prefix);
    const double a = static_cast<double>(ours.max), b = static_cast<double>(ref.max);
    print_row(t.name, figure(a, 0, "B"), "bound " + figure(b, 0, "B"), a, b, "<= 4 B",
              ours.count == 0 ? Met::kNotMeasured
              : ours.max <= 4 ? Met::kYes
                              : Met::kNo);
  }
}

int run(const std::string& frames_path, const std::string& per_frame_path) {
  std::vector<Frame> frames;
  if (!read_frames(frames_path, frames)) {
    std::fprintf(stderr, "session_bytes: cannot read %s\n", frames_path.c_str());
    return 1;
  }
  Drawings d;
  if (!draw_all(frames, d)) {
    std::fprintf(stderr, "session_bytes: ncurses could not draw the frames\n");
    return 1;
  }
  // The drawings that are written, then the bounds that are counted.
  const std::vector<Way> ways = {
      {"pty", d.pty},
      {"renderer", sizes(d.replay[0])},
      {"renderer_linux", sizes(d.replay[1])},
      {"renderer_screen", sizes(d.replay[2])},
      {"ncurses", sizes(d.ncurses)},
      {"naive", sizes(d.naive)},
      {"cells_or_clear", sizes(d.bound)},
      {"cells_only", sizes(d.cells)},
      {"bound", d.moved},
      {"bound_rep", d.moved_rep},
      {"bound_no_bce", d.moved_no_bce},
  };
  constexpr std::size_t kCounted = 8;  // the first way that is counted, not written
  const std::size_t bad[] = {0,
                             misdrawn(frames, d.replay[0]),
                             misdrawn(frames, d.replay[1]),
                             misdrawn(frames, d.replay[2]),
                             misdrawn(frames, d.ncurses, d.ncurses_setup),
                             misdrawn(frames, d.naive),
                             misdrawn(frames, d.bound),
                             misdrawn(frames, d.cells)};
  if (!per_frame_path.empty()) write_per_frame(per_frame_path, frames, ways);

  std::printf(
      "Session of %zu frames (title, naming, colours, the menu, the fourteen command forms\n"
      "with their confirmations, unrecognised menu answers that scroll, DONE and quit).\n"
      "Bytes, and the frames an emulator fed them does not show:\n",
      frames.size());
  auto traits_note = [&](std::size_t i) {
    return std::string(d.traits[i].repeat_char ? "REP" : "no REP") +
           (d.traits[i].back_color_erase ? ", bce" : ", no bce");
  };
  const std::string descriptions[] = {
      "Vantrel on the pty (all it wrote, start to exit)",
      "Vantrel's renderer replayed, xterm-256color (" + traits_note(0) + ")",
      "Vantrel's renderer replayed, linux (" + traits_note(1) + ")",
      "Vantrel's renderer replayed, screen (" + traits_note(2) + ")",
      d.ncurses_version + ", from the first frame on",
      "naive full repaint per frame",
      "writing changed cells, or a clear and then cells",
      "writing changed cells only",
      "bound: rows moved for free, then each change at its least",
      "the same bound where the terminal has REP",
      "the same bound where the terminal has no bce (every blank written)",
  };
  bool all_drawn = true;
  for (std::size_t i = 0; i < ways.size(); ++i) {
    std::printf("  %-64s %8zu", descriptions[i].c_str(), sum(ways[i].counts));
    // The pty's bytes are where the frames come from; the bounds are counts.
    if (i > 0 && i < kCounted) std::printf("  misdrawn %zu", bad[i]);
    std::printf("\n");
    if (i < kCounted) all_drawn = all_drawn && bad[i] == 0;
  }
  std::printf("  (ncurses' set-up and its first refresh of the empty screen, not counted: %zu)\n",
              d.ncurses_setup.size());
  const struct {
    const char* prefix;
    const char* what;
  } kTyped[] = {{"type@name", "at the file-name prompt"}, {"type", "at the end of any answer"}};
  for (const auto& t : kTyped) {
    std::printf("  One ASCII character typed %s (%zu cases), bytes max / mean:\n", t.what,
                subset(frames, d.pty, t.prefix).count);
    for (const Way& w : ways) {
      const Subset s = subset(frames, w.counts, t.prefix);
      std::printf("    %-16s %6zu / %.1f\n", w.name, s.max, s.mean);
    }
  }

  const Counts replays[kReplays] = {ways[1].counts, ways[2].counts, ways[3].counts};
  print_rows(frames, Ways{d.pty, replays, ways[4].counts, ways[5].counts, ways[6].counts, d.moved,
                          d.moved_rep, d.moved_no_bce});
  // Counts of drawings that do not draw the frames would mean nothing.
  if (!all_drawn) {
    std::fprintf(stderr, "session_bytes: a replay did not draw the frames it was given\n");
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace vantrel::bench

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: session_bytes FRAMES_FILE [PER_FRAME_CSV]\n");
    return 2;
  }
  return vantrel::bench::run(argv[1], argc == 3 ? argv[2] : "");
}
