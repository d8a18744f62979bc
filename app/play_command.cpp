#include "app/play_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/arguments.h"
#include "app/crash_guard.h"
#include "app/file_bytes.h"
#include "app/run.h"
#include "console/field_input.h"
#include "console/host_console.h"
#include "console/reason_words.h"
#include "platform/clock.h"
#include "platform/signals.h"
#include "questionnaire/answers_file.h"
#include "questionnaire/player.h"
#include "script/script_file.h"

namespace vantrel::app {
namespace {

using console::EndReason;
using console::ProgramEnd;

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
  const platform::LocalTime now = platform::local_time_now();
  return questionnaire::ClockTime{now.year, now.month, now.day, now.hour, now.minute};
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
                 console::reason_words(script.error).c_str());
    return kPlayUnplayed;
  }
  if (refuse_terminal_without_screen()) return kPlayUnplayed;
  const std::string answers_path =
      parsed.answers.empty() ? questionnaire::default_answers_path(parsed.script) : parsed.answers;
  questionnaire::AnswersFile answers;
  if (const int error = answers.open(answers_path); error != 0) {
    std::fprintf(stderr, "vantrel play: %s: the answers file cannot be opened: %s\n",
                 answers_path.c_str(), console::reason_words(error).c_str());
    return kPlayUnplayed;
  }
  questionnaire::PlayOptions options;
  options.colors = parsed.colors;
  options.caller = parsed.caller;
  options.security = parsed.security;
  options.time = parsed.time ? *parsed.time : clock_now();
  options.text_folder =
      parsed.text_folder.empty() ? questionnaire::folder_of(parsed.script) : parsed.text_folder;

  console::HostConsole c;
  script::ScriptFile no_script;  // the player writes no script
  guard_against_crashes(c, no_script);
  const ProgramEnd end = run_guarded(c, [&] {
    PlayerConsole caller_console(c);
    questionnaire::Player player(script.bytes, options, caller_console, answers);
    player.run();
  });
  // Every answer is on disk as soon as it is given: an end that a console's
  // close, logoff or shutdown holds may go on.
  platform::run_ended();
  // A key is awaited below what the script left on the screen.
  show_end(c, end, std::nullopt, true);
  unguard();
  return end.reason == EndReason::kQuit ? kPlayFinished : kPlayCutOff;
}

}  // namespace vantrel::app
