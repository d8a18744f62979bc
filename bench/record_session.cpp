// Records the frames of one fixed interactive session: the real program on a
// pty, one key at a time, the emulator's screen taken each time the output
// goes quiet. Usage: record_session VANTREL FRAMES_FILE
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/frame.h"
#include "bench/pty_process.h"
#include "bench/snapshot.h"
#include "tests/support/process.h"
#include "tests/support/vterm_screen.h"

namespace vantrel::bench {
namespace {

// A pause this long in the output ends a frame; the program draws each
// frame with one write, well within it.
constexpr int kQuietMs = 30;
constexpr int kFirstOutputMs = 3000;

// The answers of the session, screen by screen, each typed a key at a time
// and ended by Enter. The first is the script's name.
struct Screen {
  const char* what;
  std::vector<const char*> answers;
};

const Screen kSession[] = {
    {"naming", {"bench"}},
    {"starting colours", {"15", "1"}},
    // One of each command form, with its confirmation. "yes" is not an
    // answer the confirmation takes: it is asked again.
    {"Ask", {"a", "20", "1", "yes", "y"}},
    {"ChangeColor", {"c", "14", "0", "y"}},
    {"Display", {"d", "Welcome to the board", "y", "y"}},
    {"DisplayFile", {"*", "MENU.ANS", "y"}},
    {"EndIF", {"e", "y"}},
    {"Getchoice", {"g", "YNQ", "y"}},
    {"IF", {"i", "X", "Y", "y"}},
    {"ListAnswer", {"l", "3", "y"}},
    {"OutputAnswer", {"o", "3", "y"}},
    {"PostInfo", {"p", "y"}},
    {"Quit", {"q", "y"}},
    {"SetFlag", {"s", "A", "1", "ON", "y"}},
    {"SetSecurity", {"#", "20", "y"}},
    {"ClearScreen", {"@", "y"}},
    // Each asks again a row lower; from the bottom row on the screen scrolls.
    {"unrecognised menu answers", {"x", "", "zz", "?", "menu", "", "", ""}},
    {"menu drawn again", {"!"}},
    {"closing menu, quit", {"DONE", "q"}},
};

// The Enter frames that are figures of their own: the menu drawn again
// after the colours or a command's confirmation, an unrecognised answer
// asked again, and the menu after "!".
// last: the answer is the step's last (equal answers are not told apart by
// their text).
std::string enter_label(const Screen& step, const char* answer, bool last) {
  const bool to_menu = &step >= &kSession[1] && &step <= &kSession[15];
  if (to_menu && last) return "enter@menu";
  if (&step == &kSession[16]) return "enter@unrecognised";
  if (std::string_view(answer) == "!") return "enter@redraw";
  return "enter";
}

int record(const std::string& vantrel, const std::string& frames_path) {
  testing::ScratchDir dir;
  PtyProcess program({vantrel}, dir.path());
  testing::VtermScreen screen(kFrameRows, kFrameCols);
  int bells_seen = 0;
  std::vector<Frame> frames;
  std::size_t total = 0;
  auto take = [&](const std::string& label, const std::string& bytes) {
    screen.feed(bytes);
    total += bytes.size();
    frames.push_back(snapshot(screen, label, bytes.size(), screen.bells() > bells_seen));
    bells_seen = screen.bells();
  };
  auto key = [&](char c, const std::string& label) {
    program.send(std::string(1, c));
    const std::string bytes = program.settle(kQuietMs, kFirstOutputMs);
    if (bytes.empty()) {
      std::fprintf(stderr, "record_session: no output after a key (%s)\n", label.c_str());
      return false;
    }
    take(label, bytes);
    return true;
  };

  take("title", program.settle(kQuietMs, kFirstOutputMs));
  if (!key(' ', "key")) return 1;
  auto answer = [&](const char* text, const std::string& label, const std::string& enter) {
    for (const char* p = text; *p != '\0'; ++p)
      if (!key(*p, label)) return false;
    return key('\r', enter);
  };
  for (const Screen& step : kSession) {
    for (std::size_t i = 0; i < step.answers.size(); ++i) {
      const char* a = step.answers[i];
      const bool last = i + 1 == step.answers.size();
      // A character typed at the end of the file name is a figure of its own.
      if (!answer(a, &step == &kSession[0] ? "type@name" : "type", enter_label(step, a, last))) {
        std::fprintf(stderr, "record_session: stuck at %s\n", step.what);
        return 1;
      }
    }
  }
  // The farewell stands for a moment; then the screen is cleared and the
  // program ends.
  if (!program.wait_exit(5000)) {
    std::fprintf(stderr, "record_session: the program did not end\n");
    return 1;
  }
  take("exit", program.take_output());

  const std::string script = testing::read_file(dir.file("BENCH.Q-A"));
  std::size_t lines = 0;
  for (std::size_t i = 0; i + 1 < script.size(); ++i)
    lines += script[i] == '\r' && script[i + 1] == '\n';
  std::printf(
      "Session recorded: %zu frames, %zu bytes written by Vantrel on the pty, "
      "exit status %d, %zu lines in the script\n",
      frames.size(), total, program.exit_status(), lines);
  // Four lines of header and colours, fourteen confirmed lines.
  if (program.exit_status() != 0 || lines != 18) {
    std::fprintf(stderr, "record_session: the session did not run as planned\n");
    return 1;
  }
  if (!write_frames(frames_path, frames)) {
    std::fprintf(stderr, "record_session: cannot write %s\n", frames_path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace vantrel::bench

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: record_session VANTREL FRAMES_FILE\n");
    return 2;
  }
  return vantrel::bench::record(std::filesystem::absolute(argv[1]), argv[2]);
}
