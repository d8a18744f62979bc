#include "app/play_command.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "app/arguments.h"
#include "app/crash_guard.h"
#include "app/file_bytes.h"
#include "console/console.h"
#include "console/field_input.h"
#include "console/report.h"
#include "questionnaire/answers_file.h"
#include "questionnaire/player.h"
#include "script/script_file.h"

namespace vantrel::app {
namespace {

using console::EndReason;
using console::ProgramEnd;

// Held while the script runs and given back when the heap refuses, so that
// the end has room to work in.
constexpr std::size_t kHeapReserve = 64 * 1024;
constexpr std::uint8_t kCtrlC = 3;

// The player's console: the program's own, with its break check, its key
// queue and its line input's sibling for Ask.
class PlayerConsole final : public questionnaire::CallerConsole {
 public:
  explicit PlayerConsole(console::Console& c) : console_(c) {}

  void begin_step(std::size_t line) override { console_.begin_step(static_cast<int>(line)); }
  void set_color(int fg, int bg) override { console_.set_color(fg, bg); }
  void clear_screen() override { console_.clear_screen(); }
  void show(std::string_view text) override { console_.print(text, false, false); }
  std::string ask(std::size_t max_length, bool capitalise) override {
    return console::field_input(console_, max_length, capitalise);
  }
  console::Key next_key() override {
    const console::Key key = console_.wait_for_key();
    if (!key.extended && !key.is_glyph && key.code == kCtrlC)
      throw ProgramEnd{EndReason::kBreak, std::nullopt, console_.current_line()};
    return key;
  }

 private:
  console::Console& console_;
};

questionnaire::ClockTime clock_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return questionnaire::ClockTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                  local.tm_hour, local.tm_min};
}

// The end of the run: a break report where a person sees it, a key awaited
// below what the script left on the screen, the console given back.
void end_play(console::Console& c, const ProgramEnd& end) {
  c.begin_end();
  const bool nobody_waits =
      end.reason == EndReason::kTerminate || end.reason == EndReason::kHangUp || !c.started();
  if (nobody_waits) {
    c.give_back(false);
    return;
  }
  if (end.reason == EndReason::kBreak) console::show_break_report(c);
  if (end.reason == EndReason::kFailure && end.failure)
    console::show_failure_report(c, *end.failure, end.line);
  console::await_report_key(c);
  c.give_back(!c.nobody_there());
}

}  // namespace

int run_play(const std::vector<std::string>& args) {
  const PlayArguments parsed = parse_play_arguments(args);
  if (!parsed.usage_error.empty()) {
    std::fputs(parsed.usage_error.c_str(), stderr);
    return kPlayUnplayed;
  }
  const FileBytes script = read_whole_file(parsed.script);
  if (script.error != 0) {
    std::fprintf(stderr, "vantrel play: %s: cannot be read: %s\n", parsed.script.c_str(),
                 std::strerror(script.error));
    return kPlayUnplayed;
  }
  const bool draws_screen = isatty(STDOUT_FILENO) == 1 || isatty(STDIN_FILENO) == 1;
  if (draws_screen && terminal_lacks_screen(std::getenv("TERM"))) {
    std::fputs("vantrel: needs a colour terminal of at least 80x25 (set TERM, e.g. TERM=xterm)\n",
               stderr);
    return kPlayUnplayed;
  }
  const std::string answers_path =
      parsed.answers.empty() ? questionnaire::default_answers_path(parsed.script) : parsed.answers;
  questionnaire::AnswersFile answers;
  if (const int error = answers.open(answers_path); error != 0) {
    std::fprintf(stderr, "vantrel play: %s: the answers file cannot be opened: %s\n",
                 answers_path.c_str(), std::strerror(error));
    return kPlayUnplayed;
  }
  questionnaire::PlayOptions options;
  options.colors = parsed.colors;
  options.caller = parsed.caller;
  options.security = parsed.security;
  options.time = parsed.time ? *parsed.time : clock_now();
  options.text_folder =
      parsed.text_folder.empty() ? questionnaire::folder_of(parsed.script) : parsed.text_folder;

  console::Console c;
  script::ScriptFile no_script;  // the player writes no script
  guard_against_crashes(c, no_script);
  ProgramEnd end;
  {
    std::unique_ptr<char[]> reserve;
    try {
      reserve.reset(new char[kHeapReserve]);
      c.start();
      PlayerConsole caller_console(c);
      questionnaire::Player player(script.bytes, options, caller_console, answers);
      player.run();
      end.line = c.current_line();
    } catch (const ProgramEnd& thrown) {
      end = thrown;
    } catch (const std::bad_alloc&) {
      reserve.reset();
      end = ProgramEnd{EndReason::kFailure, console::Failure::kOutOfMemory, c.current_line()};
    }
    try {
      end_play(c, end);
    } catch (const std::bad_alloc&) {
      c.give_back(false);
    }
  }
  unguard();
  return end.reason == EndReason::kQuit ? kPlayFinished : kPlayCutOff;
}

}  // namespace vantrel::app
