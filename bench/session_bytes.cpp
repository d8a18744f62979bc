// Bytes sent to the terminal over a recorded session, for four terminals:
// what Vantrel really sent on the pty (xterm-256color), Vantrel's renderer
// replaying the frames with each terminal's traits, ncurses with each
// terminal's entry, and the bound no drawing can beat on that terminal, bare
// and with the hide/show the program does on purpose; for xterm-256color
// also a naive full repaint and two ways of writing changed cells. Every
// drawing is played into an emulator, which must show each frame, and no
// frame of the program or of ncurses may come below its bound.
// Usage: session_bytes FRAMES_FILE [PER_FRAME_CSV]
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "bench/changed_cells.h"
#include "bench/entry_costs.h"
#include "bench/frame.h"
#include "bench/frame_screen.h"
#include "bench/naive_repaint.h"
#include "bench/ncurses_replay.h"
#include "bench/report.h"
#include "bench/snapshot.h"
#include "bench/sound_bound.h"
#include "console/renderer.h"
#include "console/terminal_traits.h"
#include "console/terminfo.h"
#include "tests/support/vterm_screen.h"

namespace vantrel::bench {
namespace {

using Counts = std::vector<std::size_t>;

// The terminals, with the goal for the session against the bound with
// hide/show: REP, bce alone, bce alone, neither (GNU screen).
struct Terminal {
  const char* term;
  // The limit that is tested; goal_text is only printed, so a change to one needs the same change
  // to the other.
  double goal;
  const char* goal_text;
};
// xterm-256color must stay first: the recorded pty bytes come from that terminal, and run() sets
// them against index 0.
constexpr Terminal kTerminals[] = {{"xterm-256color", 1.25, "<= 1.25x"},
                                   {"st-256color", 1.12, "<= 1.12x"},
                                   {"linux", 1.12, "<= 1.12x"},
                                   {"screen", 1.3, "<= 1.3x"}};

// One terminal's drawings and bounds, per frame.
struct PerTerminal {
  Terminal t;
  EntryCosts costs;
  // One string per frame in session order. The ncurses frames and both bounds run in step with it,
  // so index k means the same frame in each.
  std::vector<std::string> program;
  NcursesBytes ncurses;
  Counts bound, bound_hide_show;
  std::size_t program_misdrawn = 0, ncurses_misdrawn = 0;
};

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

// The frames that the bytes, played in order into an emulator after setup,
// do not show.
std::size_t misdrawn(const std::vector<Frame>& frames, const std::vector<std::string>& bytes,
                     bool bold_is_bright, const std::string& setup = "") {
  // One screen serves the whole session, because a drawing may send only what changed since the
  // frame before. A wrong cell can therefore count against later frames too, until something draws
  // over it.
  testing::VtermScreen screen(kFrameRows, kFrameCols);
  screen.set_bold_is_bright(bold_is_bright);
  screen.feed(setup);
  std::size_t bad = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    screen.feed(bytes[i]);
    // The label and byte count are left blank since only the look of the screen is compared. Each
    // mismatch adds 1.
    bad += !looks_same(snapshot(screen, "", 0), frames[i]);
  }
  return bad;
}

// Fills out with all that one terminal needs: costs, the replayed drawing, the bounds, the ncurses
// drawing and the misdrawn counts. On false, error says why and out is only partly filled.
bool draw_for(const std::vector<Frame>& frames, const Terminal& t, PerTerminal& out,
              std::string& error) {
  out.t = t;
  const std::optional<console::Terminfo> entry =
      console::load_terminfo(t.term, console::terminfo_environment());
  if (!entry) {
    error = std::string("no terminfo entry for ") + t.term + " (is ncurses-term installed?)";
    return false;
  }
  const std::optional<EntryCosts> costs = entry_costs(*entry, &error);
  if (!costs) return false;
  out.costs = *costs;
  // The Linux console is known by its name here, and both the trait lookup and the renderer are
  // told of it.
  const bool linux_console = std::string_view(t.term) == "linux";
  console::TerminalPlace place;
  place.linux_console = linux_console;
  const console::TerminalTraits traits = console::terminal_traits(entry, place);
  // The renderer and the bound are made once, outside the loop, and take the frames in recorded
  // order. Making them anew for each frame would lose what they carry over from the frame before.
  console::Renderer renderer;
  renderer.set_back_color_erase(traits.back_color_erase);
  renderer.set_repeat_char(traits.repeat_char);
  renderer.set_linux_console(linux_console);
  renderer.set_cursor_shapes(traits.sets_cursor_shape, traits.cursor_shape_reset);
  SoundBound bound(*costs);
  for (std::size_t k = 0; k < frames.size(); ++k) {
    // The last frame has no successor, so it is converted with a null next.
    const Frame* next = k + 1 < frames.size() ? &frames[k + 1] : nullptr;
    // The string is added first and render writes straight into it, which keeps one entry per
    // frame even when nothing is sent.
    out.program.emplace_back();
    renderer.render(to_text_screen(frames[k], next), frames[k].bell, out.program.back());
    const FrameBound b = bound.count(frames[k]);
    out.bound.push_back(b.bare);
    out.bound_hide_show.push_back(b.with_hide_show);
  }
  if (!ncurses_replay(frames, t.term, out.ncurses)) {
    error = std::string("ncurses could not draw the frames for ") + t.term;
    return false;
  }
  // The emulator is set to treat bold as this terminal's costs do; otherwise a drawing that relies
  // on bright bold would be judged by the wrong colours.
  out.program_misdrawn = misdrawn(frames, out.program, costs->bold_is_bright);
  // The set-up bytes must be played before the first ncurses frame, but they are no frame and stay
  // out of the byte counts.
  out.ncurses_misdrawn =
      misdrawn(frames, out.ncurses.frames, costs->bold_is_bright, out.ncurses.setup);
  return true;
}

// The cost of the frames whose label starts with prefix: how many, the most
// and the mean.
struct Subset {
  std::size_t count = 0;
  std::size_t max = 0;
  double mean = 0;
};

// Matches by the start of the label: "type" also takes in "type@name", while "enter@menu" leaves
// out plain "enter". counts must have an entry for each frame.
Subset subset(const std::vector<Frame>& frames, const Counts& counts, const std::string& prefix) {
  Subset s;
  std::size_t total = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].label.rfind(prefix, 0) != 0) continue;
    ++s.count;
    total += counts[i];
    s.max = std::max(s.max, counts[i]);
  }
  // With no matching frame the mean stays 0 instead of dividing by zero; callers look at count to
  // tell that from a real 0.
  if (s.count) s.mean = static_cast<double>(total) / static_cast<double>(s.count);
  return s;
}

// One column of the per-frame CSV: its heading and a byte count for each frame.
struct Way {
  std::string name;
  Counts counts;
};

// Writes a row per frame and a column per way. Each way's counts must be as long as frames, as
// they are indexed without a check.
void write_per_frame(const std::string& path, const std::vector<Frame>& frames,
                     const std::vector<Way>& ways) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return;
  std::fprintf(out, "frame,label");
  for (const Way& w : ways) std::fprintf(out, ",%s", w.name.c_str());
  std::fprintf(out, "\n");
  for (std::size_t i = 0; i < frames.size(); ++i) {
    std::fprintf(out, "%zu,%s", i, frames[i].label.c_str());
    for (const Way& w : ways) std::fprintf(out, ",%zu", w.counts[i]);
    std::fprintf(out, "\n");
  }
  std::fclose(out);
}

// Frames where a sent more bytes than b.
std::size_t frames_above(const Counts& a, const Counts& b) {
  std::size_t n = 0;
  // Only a strictly greater count adds 1, so a frame of equal size does not count against a.
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] > b[i];
  return n;
}

void ratio_row(const std::string& name, double a, double b, const char* goal, double limit,
               const char* ref_prefix = "") {
  // A limit of 0 or less marks a row without a goal. Otherwise the limit itself still passes: with
  // 1.25 and a reference of 100 B, 125 B meets the goal and 126 B does not.
  const Met met = limit <= 0 ? Met::kNoGoal : (a <= limit * b ? Met::kYes : Met::kNo);
  print_row(name, figure(a, 0, "B"), ref_prefix + figure(b, 0, "B"), a, b, goal, met);
}

void session_row(const std::string& name, const Counts& ours, const Counts& ref, const char* goal,
                 double limit, const char* ref_prefix = "") {
  ratio_row(name, static_cast<double>(sum(ours)), static_cast<double>(sum(ref)), goal, limit,
            ref_prefix);
}

void count_row(const std::string& name, std::size_t n, std::size_t of, const char* goal) {
  // The reference value is passed as 0 so that the ratio column shows "-". The goal is met only by
  // a count of zero, whatever the goal text says.
  print_row(name, figure(static_cast<double>(n), 0), "of " + figure(static_cast<double>(of), 0),
            static_cast<double>(n), 0, goal, n == 0 ? Met::kYes : Met::kNo);
}

// The frames' own figures, with the pty, against xterm-256color's bound.
void print_frame_rows(const std::vector<Frame>& frames, const Counts& pty,
                      const PerTerminal& xterm) {
  // These are frame sizes alone, without the ncurses set-up.
  const Counts nc = sizes(xterm.ncurses.frames);
  const struct {
    const char* name;
    const char* prefix;
  } kFrames[] = {{"Menu after a confirmation (pty, mean)", "enter@menu"},
                 {"\"!\" after the menu scrolled up (pty)", "enter@redraw"},
                 {"An unrecognised menu answer (pty, mean)", "enter@unrecognised"}};
  // The prefixes are labels that record_session gives the Enter frames; renaming one there without
  // changing it here would make its rows vanish, since a prefix with no frames is skipped.
  for (const auto& f : kFrames) {
    const Subset ours = subset(frames, pty, f.prefix);
    if (ours.count == 0) continue;
    // Both means run over the same frames, so their ratio is also that of the totals. The limit of
    // 0 makes this row informative only.
    ratio_row(std::string(f.name) + " vs the bound with hide/show", ours.mean,
              subset(frames, xterm.bound_hide_show, f.prefix).mean, "-", 0, "bound ");
    ratio_row(std::string(f.name) + " vs ncurses", ours.mean, subset(frames, nc, f.prefix).mean,
              "<= 1.0x", 1.0);
  }
  const struct {
    const char* name;
    const char* prefix;
  } kTyped[] = {{"One ASCII character typed at the end of the file name (max)", "type@name"},
                {"One ASCII character typed at the end of any answer (max)", "type"}};
  // The maxima are taken separately, so the pty's and the bound's may come from different frames.
  // The goal is tested on the pty's maximum in bytes, not on the ratio: 4 passes, 5 does not.
  for (const auto& t : kTyped) {
    const Subset ours = subset(frames, pty, t.prefix);
    const Subset ref = subset(frames, xterm.bound, t.prefix);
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
  // Sized from the table, so terms[i] belongs to kTerminals[i] throughout.
  std::vector<PerTerminal> terms(std::size(kTerminals));
  for (std::size_t i = 0; i < terms.size(); ++i) {
    std::string error;
    if (!draw_for(frames, kTerminals[i], terms[i], error)) {
      std::fprintf(stderr, "session_bytes: %s\n", error.c_str());
      return 1;
    }
  }
  Counts pty;
  // The sizes were stored when the session was recorded. The other drawings are made afresh below
  // from the same frames.
  for (const Frame& f : frames) pty.push_back(f.sent_bytes);
  // The references drawn for xterm-256color alone.
  NaiveRepaint naive;
  // The first may clear the screen and then write cells where the second writes changed cells
  // only. Like the naive repaint, each object is kept for the whole session and drawn in frame
  // order.
  ChangedCells cells_or_clear(true), cells_only(false);
  std::vector<std::string> naive_bytes, or_clear_bytes, only_bytes;
  for (const Frame& f : frames) {
    naive_bytes.push_back(naive.draw(f));
    or_clear_bytes.push_back(cells_or_clear.draw(f));
    only_bytes.push_back(cells_only.draw(f));
  }
  // These are played with bold not shown as bright and with no set-up, and their mistakes count
  // towards the final check like those of the other drawings.
  const std::size_t references_misdrawn = misdrawn(frames, naive_bytes, false) +
                                          misdrawn(frames, or_clear_bytes, false) +
                                          misdrawn(frames, only_bytes, false);

  std::vector<Way> ways = {{"pty", pty}};
  for (const PerTerminal& t : terms) {
    const std::string name = t.t.term;
    ways.push_back({"program_" + name, sizes(t.program)});
    ways.push_back({"ncurses_" + name, sizes(t.ncurses.frames)});
    ways.push_back({"bound_" + name, t.bound});
    ways.push_back({"bound_hide_show_" + name, t.bound_hide_show});
  }
  ways.push_back({"naive", sizes(naive_bytes)});
  ways.push_back({"cells_or_clear", sizes(or_clear_bytes)});
  ways.push_back({"cells_only", sizes(only_bytes)});
  if (!per_frame_path.empty()) write_per_frame(per_frame_path, frames, ways);

  std::printf(
      "Session of %zu frames (title, naming, colours, the menu, the fourteen command forms\n"
      "with their confirmations, unrecognised menu answers that scroll, DONE and quit).\n"
      "Vantrel on the pty (xterm-256color, all it wrote, start to exit): %zu B\n"
      "Per terminal: Vantrel's renderer replayed with the entry's traits, %s drawing\n"
      "the same frames with the entry, and the bound no drawing can beat on it, bare and\n"
      "with the hide/show the program does on purpose; the frames an emulator fed each\n"
      "drawing does not show, and the frames that come below the bound:\n",
      frames.size(), sum(pty), terms[0].ncurses.version.c_str());
  std::printf("  %-16s %9s %9s %9s %9s %10s %10s %9s %9s\n", "terminal", "program", "ncurses",
              "bound", "+hide/show", "prog/b+hs", "ncurses/b", "misdrawn", "below");
  // Starts from the references; any misdrawn frame of any terminal then turns it false for good.
  bool all_drawn = references_misdrawn == 0;
  std::size_t below_total = 0;
  // A frame adds at most 1 per terminal, even when the program, ncurses and the pty all come below
  // their bounds on it. Equalling a bound is allowed.
  std::vector<std::size_t> below(terms.size());
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const PerTerminal& t = terms[i];
    const Counts prog = sizes(t.program), nc = sizes(t.ncurses.frames);
    // The program hides the cursor on purpose; ncurses does not.
    for (std::size_t k = 0; k < frames.size(); ++k)
      below[i] += prog[k] < t.bound_hide_show[k] || nc[k] < t.bound[k] ||
                  (i == 0 && pty[k] < t.bound_hide_show[k]);
    below_total += below[i];
    // The two ratios have different denominators: the program is held against the bound with
    // hide/show, ncurses against the bare one.
    const double b = static_cast<double>(sum(t.bound)),
                 bh = static_cast<double>(sum(t.bound_hide_show));
    std::printf("  %-16s %9zu %9zu %9zu %9zu %9.2fx %9.2fx %4zu/%-4zu %9zu\n", t.t.term, sum(prog),
                sum(nc), sum(t.bound), sum(t.bound_hide_show), static_cast<double>(sum(prog)) / bh,
                static_cast<double>(sum(nc)) / b, t.program_misdrawn, t.ncurses_misdrawn, below[i]);
    all_drawn = all_drawn && t.program_misdrawn == 0 && t.ncurses_misdrawn == 0;
  }
  std::printf(
      "  (misdrawn: the program's / ncurses' frames the emulator does not show; below: frames\n"
      "  of either under the bare bound, or of the program under the bound with hide/show;\n"
      "  ncurses' set-up and its first refresh of the empty screen are not counted: %zu B\n"
      "  for xterm-256color)\n",
      terms[0].ncurses.setup.size());
  std::printf(
      "xterm-256color's references: naive full repaint %zu B, writing changed cells or\n"
      "a clear and then cells %zu B, changed cells only %zu B (misdrawn %zu)\n",
      sum(sizes(naive_bytes)), sum(sizes(or_clear_bytes)), sum(sizes(only_bytes)),
      references_misdrawn);
  for (std::size_t i = 0; i < terms.size(); ++i) {
    if (below[i] == 0) continue;
    const PerTerminal& t = terms[i];
    std::fprintf(stderr, "session_bytes: BOUND BEATEN on %s, frames:", t.t.term);
    for (std::size_t k = 0; k < frames.size(); ++k) {
      // The test below must stay the same as the one that filled below[], or the list would not
      // match the count in the table.
      const std::size_t prog = t.program[k].size(), nc = t.ncurses.frames[k].size();
      if (prog < t.bound_hide_show[k] || nc < t.bound[k] ||
          (i == 0 && pty[k] < t.bound_hide_show[k]))
        std::fprintf(stderr, " %zu (program %zu, ncurses %zu, bound %zu, with hide/show %zu)", k,
                     prog, nc, t.bound[k], t.bound_hide_show[k]);
    }
    std::fprintf(stderr, "\n");
  }

  // Every byte the pty got is in this sum, from the title frame to the exit frame.
  session_row("Session bytes (pty, xterm-256color) vs the bound with hide/show", pty,
              terms[0].bound_hide_show, terms[0].t.goal_text, terms[0].t.goal);
  session_row("Session bytes (pty, xterm-256color) vs ncurses", pty, sizes(terms[0].ncurses.frames),
              "<= 1.0x", 1.0);
  for (const PerTerminal& t : terms) {
    const std::string name = t.t.term;
    const std::string traits =
        std::string(t.costs.rep ? "REP" : "no REP") + (t.costs.bce ? ", bce" : ", no bce");
    const Counts prog = sizes(t.program), nc = sizes(t.ncurses.frames);
    // This row carries the terminal's own goal; the rows against the bare bound pass 0 and so have
    // none.
    session_row("Session bytes (replay, " + name + ": " + traits + ") vs the bound with hide/show",
                prog, t.bound_hide_show, t.t.goal_text, t.t.goal);
    session_row("Session bytes (replay, " + name + ") vs the bare bound", prog, t.bound, "-", 0);
    session_row("Session bytes (ncurses, " + name + ") vs the bare bound", nc, t.bound, "-", 0);
    session_row("Session bytes (replay, " + name + ") vs ncurses", prog, nc, "<= 1.0x", 1.0);
    count_row("Frames where the replay (" + name + ") sent more than ncurses",
              frames_above(prog, nc), frames.size(), "0");
  }
  std::size_t pty_above = frames_above(pty, sizes(terms[0].ncurses.frames));
  count_row("Frames where the pty got more bytes than ncurses sends", pty_above, frames.size(),
            "0");
  // The total is frames times terminals because a frame can count once on each: 100 frames on four
  // terminals would give "of 400".
  count_row("Frames drawn in fewer bytes than their bound (all terminals, program and ncurses)",
            below_total, frames.size() * terms.size(), "0");
  print_frame_rows(frames, pty, terms[0]);

  // Counts of drawings that do not draw the frames would mean nothing, and a
  // bound that a drawing beats is no bound.
  if (!all_drawn) {
    // The checks come after the rows, so the table is printed even for a failed run and the exit
    // status tells whether to believe it. A missed goal shows only in its row and does not change
    // the status.
    std::fprintf(stderr, "session_bytes: a drawing did not draw the frames it was given\n");
    return 1;
  }
  if (below_total > 0) {
    std::fprintf(stderr, "session_bytes: the bound is wrong: a drawing beat it (see above)\n");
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
  // An empty second path means that no CSV is written.
  return vantrel::bench::run(argv[1], argc == 3 ? argv[2] : "");
}
