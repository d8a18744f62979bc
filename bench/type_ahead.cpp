// Typing ahead: 10,000 keys pasted at once into the file-name prompt on a
// pty. Checks that they were taken in order (the final line is what the
// program's own decoder and editor make of the same bytes), counts the
// frames drawn, the input reads and the bells, and the CPU time it took.
// Usage: type_ahead VANTREL
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/clock.h"
#include "bench/frame.h"
#include "bench/proc_stats.h"
#include "bench/pty_process.h"
#include "bench/report.h"
#include "console/key_decoder.h"
#include "console/line_editor.h"
#include "tests/support/process.h"
#include "tests/support/vterm_screen.h"

namespace vantrel::bench {
namespace {

constexpr int kKeys = 10000;
constexpr int kQuietMs = 50;

struct Model {
  std::string line;
  std::size_t cursor = 0;
  std::size_t keys = 0;
  std::size_t beeps = 0;
  std::size_t longest = 0;
};

// Letters, Backspace, Left, Right, Home and End as xterm sends them (the
// arrows in the cursor-key mode the program turns on), in a
// fixed pseudo-random order that fills the line to its limit now and then.
std::string make_keys() {
  struct Choice {
    int weight;
    const char* bytes;  // nullptr: the next letter
  };
  const Choice kChoices[] = {{46, nullptr},  {14, "\x7f"},   {10, "\x1bOD"},
                             {10, "\x1bOC"}, {10, "\x1b[H"}, {10, "\x1b[F"}};
  std::mt19937 rng(2026);
  std::string bytes;
  int letter = 0;
  for (int k = 0; k < kKeys; ++k) {
    int pick = static_cast<int>(rng() % 100);
    for (const Choice& c : kChoices) {
      if (pick >= c.weight) {
        pick -= c.weight;
        continue;
      }
      if (c.bytes)
        bytes += c.bytes;
      else
        bytes += static_cast<char>('a' + letter++ % 26);
      break;
    }
  }
  return bytes;
}

Model run_model(const std::string& bytes) {
  console::KeyDecoder decoder;
  std::vector<console::KeyEvent> events;
  decoder.feed(bytes, 0, events);
  console::LineEditor editor;
  Model m;
  for (const console::KeyEvent& e : events) {
    ++m.keys;
    if (editor.apply(e.key).effect == console::EditEffect::kBeep) ++m.beeps;
    m.longest = std::max(m.longest, editor.line().size());
  }
  m.line = editor.line();
  m.cursor = editor.cursor();
  return m;
}

// The edit line as the emulator shows it, from the field's start on.
bool shows(const testing::VtermScreen& s, int row, int col, const Model& m) {
  for (std::size_t i = 0; i <= m.line.size(); ++i) {
    const int offset = col - 1 + static_cast<int>(i);
    const char32_t want = i < m.line.size() ? static_cast<unsigned char>(m.line[i]) : U' ';
    if (s.cell(row + offset / kFrameCols, offset % kFrameCols + 1).ch != want) return false;
  }
  const int offset = col - 1 + static_cast<int>(m.cursor);
  return s.cursor_row() == row + offset / kFrameCols && s.cursor_col() == offset % kFrameCols + 1;
}

struct Paste {
  bool in_order = false;
  bool counted = false;  // the kernel gave the counts
  long long frames = 0;
  long long reads = 0;
  std::size_t bells = 0;
  std::size_t bytes = 0;
  double cpu_ms = 0;
};

// One run: the program started, the prompt reached, the keys pasted.
bool paste_once(const std::string& vantrel, const std::string& keys, const Model& model, Paste& p) {
  testing::ScratchDir dir;
  PtyProcess program({vantrel}, dir.path());
  testing::VtermScreen screen(kFrameRows, kFrameCols);
  screen.feed(program.settle(kQuietMs, 3000));
  program.send(" ");
  screen.feed(program.settle(kQuietMs, 3000));
  if (screen.row_text(1).rfind("What FILENAME", 0) != 0) {
    std::fprintf(stderr, "type_ahead: the file-name prompt did not come\n");
    return false;
  }
  const int field_row = screen.cursor_row(), field_col = screen.cursor_col();

  const ProcStats before = proc_stats(program.pid());
  program.send(keys);
  const long long deadline = now_ns() + 20'000'000'000LL;
  while (!p.in_order && now_ns() < deadline) {
    const std::string out = program.settle(kQuietMs, 1000);
    p.bytes += out.size();
    for (char c : out) p.bells += c == '\a';
    screen.feed(out);
    p.in_order = shows(screen, field_row, field_col, model);
  }
  const ProcStats after = proc_stats(program.pid());
  p.counted = before.writes >= 0 && before.cpu_ns >= 0;
  p.frames = after.writes - before.writes;
  p.reads = after.reads - before.reads;
  p.cpu_ms = static_cast<double>(after.cpu_ns - before.cpu_ns) / 1e6;
  return true;
}

int run(const std::string& vantrel) {
  constexpr int kRuns = 3;
  const std::string keys = make_keys();
  const Model model = run_model(keys);
  std::printf(
      "Typing ahead: %zu keys (%zu bytes) pasted at the file-name prompt; the editor model\n"
      "ends with a line of %zu characters (longest %zu) and rings %zu times.\n",
      model.keys, keys.size(), model.line.size(), model.longest, model.beeps);
  // The CPU time varies from run to run: the best of a few runs, the others shown.
  Paste best;
  bool all_in_order = true, all_drawn_once = true, all_one_bell = true;
  for (int i = 0; i < kRuns; ++i) {
    Paste p;
    if (!paste_once(vantrel, keys, model, p)) return 1;
    std::printf(
        "  run %d: in order %s, frames drawn %lld, input reads %lld, bells %zu, "
        "%zu bytes sent, CPU %.2f ms\n",
        i + 1, p.in_order ? "yes" : "no", p.frames, p.reads, p.bells, p.bytes, p.cpu_ms);
    all_in_order = all_in_order && p.in_order;
    all_drawn_once = all_drawn_once && p.frames >= 1 && p.frames <= p.reads;
    all_one_bell = all_one_bell && static_cast<long long>(p.bells) <= p.frames;
    if (i == 0 || p.cpu_ms < best.cpu_ms) best = p;
  }
  const double per_1000 = best.cpu_ms * 1000.0 / static_cast<double>(model.keys);
  const Met counted = best.counted ? Met::kYes : Met::kNotMeasured;
  auto met = [&](bool ok) {
    return counted == Met::kNotMeasured ? counted : ok ? Met::kYes : Met::kNo;
  };
  print_row("Typing ahead: 10,000 keys taken in order", all_in_order ? "yes" : "no", "editor model",
            0, 0, "same line and cursor", all_in_order ? Met::kYes : Met::kNo);
  print_row("Typing ahead: frames drawn vs input reads (best run)", figure(best.frames, 0),
            figure(best.reads, 0), static_cast<double>(best.frames),
            static_cast<double>(best.reads), "<= 1 frame per read", met(all_drawn_once));
  print_row("Typing ahead: bells vs frames drawn (best run)",
            figure(static_cast<double>(best.bells), 0), figure(best.frames, 0),
            static_cast<double>(best.bells), static_cast<double>(best.frames),
            "<= 1 bell per frame", met(all_one_bell));
  print_row("Typing ahead: CPU per 1,000 keys (best of 3)", figure(per_1000, 3, "ms"),
            "1 ms (goal)", per_1000, 1.0, "< 1 ms", met(per_1000 < 1.0));
  return all_in_order ? 0 : 1;
}

}  // namespace
}  // namespace vantrel::bench

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: type_ahead VANTREL\n");
    return 2;
  }
  return vantrel::bench::run(std::filesystem::absolute(argv[1]));
}
