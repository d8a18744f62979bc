// Runs the real program on a pseudo-terminal read by a real terminal
// emulator, walks to the screens the README shows, and writes each screen's
// cells (character, foreground, background) for tools/screenshots.py to draw.
// Usage: capture_screens BINARY OUTDIR
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/process.h"

namespace {

using vantrel::testing::PtyRun;
using vantrel::testing::ScratchDir;
using vantrel::testing::TermCell;

bool dump(PtyRun& run, const std::string& path) {
  std::ofstream out(path);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const TermCell cell = run.screen().cell(r, c);
      out << std::hex << static_cast<unsigned>(cell.ch) << std::dec << ',' << cell.fg << ','
          << cell.bg << (c < 80 ? ' ' : '\n');
    }
  }
  return static_cast<bool>(out);
}

// Whether some row of the screen shows text.
bool shows(const vantrel::testing::VtermScreen& s, const std::string& text) {
  for (int r = 1; r <= 25; ++r)
    if (s.row_text(r).find(text) != std::string::npos) return true;
  return false;
}

// Plays the example new-user questionnaire (examples/NEWUSER.Q-A, with its
// WELCOME.ANS) as a caller answers it, up to the record at its end.
bool capture_play(const std::string& binary, const std::string& outdir) {
  ScratchDir dir;
  PtyRun run(binary, dir.path(), 25, 80, {"TERM=xterm-256color", "LANG=C.UTF-8"},
             {"play", "--caller", "Ann Lee", "--time", "2026-12-20 21:15", "--answers",
              "NEWUSER.ASW", EXAMPLES_DIR "/NEWUSER.Q-A"});
  const auto showing = [](const std::string& text) {
    return [text](const vantrel::testing::VtermScreen& s) { return shows(s, text); };
  };
  if (!run.wait_until(showing("Your real name:"))) return false;
  run.send("ann lee\ry");
  if (!run.wait_until(showing("Its name:"))) return false;
  run.send("Harbour Lights\r");
  if (!run.wait_until(showing("lines added"))) return false;
  return dump(run, outdir + "/play.cells");
}

// A script with a few faults for the picture of `vantrel edit`.
const char kSurvey[] =
    "ClearScreen\r\n"
    "ChangeColor 10 0\r\n"
    "Display \"Vantrel Questionnaire Generator by the Vantrel authors, 2026|\"\r\n"
    "ChangeColor 15 1\r\n"
    "ClearScreen\r\n"
    "Display \"Welcome! A few questions for new callers.|\"\r\n"
    "Display \"How long have you been calling BBSs? \"\r\n"
    "Ask 30 21\r\n"
    "Display \"|Do you run a BBS yourself (Y/N)? \"\r\n"
    "GetChoice YN\r\n"
    "IF 2=\"Y\"\n"
    "Display Thanks\r\n"
    "SetFlag B3 ON\r\n"
    "EndIF\r\n"
    "ChangeColor 16 0\r\n"
    "PostInfo \r\n"
    "Quit \r\n";

// The editor on that script, its current line the one with an error.
bool capture_edit(const std::string& binary, const std::string& outdir) {
  ScratchDir dir;
  std::ofstream(dir.file("SURVEY.Q-A"), std::ios::binary) << kSurvey;
  PtyRun run(binary, dir.path(), 25, 80, {"TERM=xterm-256color", "LANG=C.UTF-8"},
             {"edit", "survey"});
  if (!run.wait_until([](const vantrel::testing::VtermScreen& s) {
        return s.row_text(25).find("Esc Quit") != std::string::npos;
      }))
    return false;
  for (int down = 0; down < 7; ++down) run.send("\x1b[B");  // Down, as xterm sends it
  if (!run.wait_until([](const vantrel::testing::VtermScreen& s) {
        return s.row_text(24).rfind("Line 8/17: error:", 0) == 0;
      }))
    return false;
  return dump(run, outdir + "/edit.cells");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: capture_screens BINARY OUTDIR\n", stderr);
    return 2;
  }
  const std::string binary = argv[1];
  const std::string outdir = argv[2];
  ScratchDir dir;
  PtyRun run(binary, dir.path());
  if (!run.wait_title() || !dump(run, outdir + "/title.cells")) return 1;
  run.send("x");
  run.send("survey\r15\r1\r");
  if (!run.wait_row(19, std::string(18, ' ') + "Input?")) return 1;
  if (!dump(run, outdir + "/options-menu.cells")) return 1;
  if (!capture_play(binary, outdir)) return 1;
  if (!capture_edit(binary, outdir)) return 1;
  return 0;
}
