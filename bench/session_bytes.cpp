// Bytes sent to the terminal over a recorded session, drawn six ways: what
// Vantrel really sent on the pty, Vantrel's renderer replaying the frames,
// ncurses, a naive full repaint, and the two lower bounds. Every replayed
// drawing is played into an emulator, which must show each frame.
// Usage: session_bytes FRAMES_FILE [PER_FRAME_CSV]
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/frame.h"
#include "bench/frame_screen.h"
#include "bench/lower_bound.h"
#include "bench/naive_repaint.h"
#include "bench/ncurses_replay.h"
#include "bench/report.h"
#include "bench/snapshot.h"
#include "console/renderer.h"
#include "tests/support/vterm_screen.h"

namespace vantrel::bench {
namespace {

using Counts = std::vector<std::size_t>;

// Each way's bytes for each frame.
struct Drawings {
  Counts pty;
  std::vector<std::string> renderer, ncurses, naive, bound, cells;
  std::string ncurses_setup;
  std::string ncurses_version;
};

bool draw_all(const std::vector<Frame>& frames, Drawings& d) {
  console::Renderer renderer;
  NaiveRepaint naive;
  LowerBound bound(true), cells(false);
  for (const Frame& f : frames) {
    d.pty.push_back(f.sent_bytes);
    d.renderer.emplace_back();
    renderer.render(to_text_screen(f), f.bell, d.renderer.back());
    d.naive.push_back(naive.draw(f));
    d.bound.push_back(bound.draw(f));
    d.cells.push_back(cells.draw(f));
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

void print_rows(const std::vector<Frame>& frames, const Counts& pty, const Counts& replay,
                const Counts& ncurses, const Counts& naive, const Counts& bound) {
  auto row = [](const char* name, const Counts& ours, const Counts& ref, const char* goal,
                double limit) {
    const double a = static_cast<double>(sum(ours)), b = static_cast<double>(sum(ref));
    const Met met = limit <= 0 ? Met::kNoGoal : (a <= limit * b ? Met::kYes : Met::kNo);
    print_row(name, figure(a, 0, "B"), figure(b, 0, "B"), a, b, goal, met);
  };
  row("Session bytes (pty) vs ncurses", pty, ncurses, "<= 1.0x", 1.0);
  row("Session bytes (renderer replay) vs ncurses", replay, ncurses, "<= 1.0x", 1.0);
  row("Session bytes (pty) vs lower bound", pty, bound, "<= 1.3x", 1.3);
  row("Session bytes (renderer replay) vs lower bound", replay, bound, "<= 1.3x", 1.3);
  row("Session bytes (pty) vs naive full repaint", pty, naive, "-", 0);
  const struct {
    const char* name;
    const char* prefix;
  } kTyped[] = {{"One ASCII character typed at the end of the file name (max)", "type@name"},
                {"One ASCII character typed at the end of any answer (max)", "type"}};
  for (const auto& t : kTyped) {
    const Subset ours = subset(frames, pty, t.prefix), ref = subset(frames, bound, t.prefix);
    const double a = static_cast<double>(ours.max), b = static_cast<double>(ref.max);
    print_row(t.name, figure(a, 0, "B"), "lower bound " + figure(b, 0, "B"), a, b, "<= 4 B",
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
  const std::vector<Way> ways = {
      {"pty", d.pty},
      {"renderer", sizes(d.renderer)},
      {"ncurses", sizes(d.ncurses)},
      {"naive", sizes(d.naive)},
      {"lower_bound", sizes(d.bound)},
      {"cells_only", sizes(d.cells)},
  };
  const std::size_t bad[] = {0,
                             misdrawn(frames, d.renderer),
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
  const std::string descriptions[] = {
      "Vantrel on the pty (all it wrote, start to exit)",
      "Vantrel's renderer, the frames replayed in-process",
      d.ncurses_version + ", from the first frame on",
      "naive full repaint per frame",
      "lower bound: changed cells, or a clear and then cells",
      "lower bound without the clear: changed cells only",
  };
  bool all_drawn = true;
  for (std::size_t i = 0; i < ways.size(); ++i) {
    std::printf("  %-58s %8zu", descriptions[i].c_str(), sum(ways[i].counts));
    // The pty's bytes are where the frames come from.
    if (i > 0) std::printf("  misdrawn %zu", bad[i]);
    std::printf("\n");
    all_drawn = all_drawn && bad[i] == 0;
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
      std::printf("    %-12s %6zu / %.1f\n", w.name, s.max, s.mean);
    }
  }

  print_rows(frames, ways[0].counts, ways[1].counts, ways[2].counts, ways[3].counts,
             ways[4].counts);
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
