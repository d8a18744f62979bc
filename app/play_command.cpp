#include "app/play_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "app/arguments.h"
#include "app/caller_screen.h"
#include "app/crash_guard.h"
#include "app/file_bytes.h"
#include "app/run.h"
#include "console/field_input.h"
#include "console/host_console.h"
#include "console/reason_words.h"
#include "platform/clock.h"
#include "platform/signals.h"
#include "questionnaire/answers_file.h"
#include "questionnaire/dos_names.h"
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
  explicit PlayerConsole(console::Console& c) : console_(c) {
    // A caller's screen has no label line: all 25 rows are the caller's.
    if (console::TextScreen* s = console_.screen()) s->set_whole_screen(true);
  }

  void begin_step(std::size_t line) override {
    console_.begin_step(static_cast<int>(line));
    // A script that asks nothing still stops at the caller's Ctrl+C.
    if (console_.take_break_key())
      throw ProgramEnd{EndReason::kBreak, std::nullopt, console_.current_line()};
  }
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
  questionnaire::CallerScreen screen() override {
    if (console::TextScreen* s = shown_screen()) return caller_screen_of(*s);
    questionnaire::CallerScreen text;
    text.as_text = true;
    return text;
  }
  void put_screen(const questionnaire::DrawnScreen& drawn) override {
    console::TextScreen* s = shown_screen();
    if (s && !drawn.screen.as_text)
      put_caller_screen(*s, drawn.screen);
    else
      console_.print(questionnaire::drawn_text(drawn), false, false);
  }

 private:
  // The screen the caller sees; none for a redirected output, which shows
  // text (its echo screen only shows the line being typed).
  console::TextScreen* shown_screen() {
    return console_.stdout_is_console() ? console_.screen() : nullptr;
  }

  console::Console& console_;
};

questionnaire::ClockTime clock_now() {
  const platform::LocalTime now = platform::local_time_now();
  return questionnaire::ClockTime{now.year, now.month, now.day, now.hour, now.minute};
}

// The script's answers file by the BBS host's rule: an existing one whatever
// the case of its name, else the name in upper case.
std::string answers_beside(const std::string& script) {
  const std::string path = questionnaire::default_answers_path(script);
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return folder +
         questionnaire::dos_file_name(questionnaire::folder_of(path), path.substr(folder.size()));
}

}  // namespace

int run_play(const std::vector<std::string>& args) {
  const PlayArguments parsed = parse_play_arguments(args);
  if (parsed.help) {
    std::fputs(play_help_text().c_str(), stdout);
    return kPlayFinished;
  }
  if (!parsed.usage_error.empty()) {
    std::fputs(parsed.usage_error.c_str(), stderr);
    return kPlayUnplayed;
  }
  FileBytes script;
  try {
    script = read_script_file(parsed.script);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "vantrel play: %s: not enough memory to read it\n", parsed.script.c_str());
    return kPlayUnplayed;
  }
  if (script.error != 0 || script.too_large) {
    std::fprintf(stderr, "vantrel play: %s: cannot be read: %s\n", parsed.script.c_str(),
                 unread_reason(script).c_str());
    return kPlayUnplayed;
  }
  if (refuse_terminal_without_screen()) return kPlayUnplayed;
  const std::string answers_path =
      parsed.answers.empty() ? answers_beside(parsed.script) : parsed.answers;
  questionnaire::AnswersFile answers;
  if (const questionnaire::OpenFailure failure = answers.open(answers_path)) {
    std::fprintf(stderr, "vantrel play: %s: the answers file cannot be opened: %s\n",
                 answers_path.c_str(), questionnaire::open_failure_text(failure).c_str());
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
  bool stopped = false;
  const ProgramEnd end = run_guarded(c, [&] {
    PlayerConsole caller_console(c);
    questionnaire::Player player(script.bytes, options, caller_console, answers);
    stopped = player.run() == questionnaire::ScriptEnd::kStopped;
  });
  // Every answer is on disk as soon as it is given: an end that a console's
  // close, logoff or shutdown holds may go on.
  platform::run_ended();
  // A key is awaited below what the script left on the screen.
  show_end(c, end, std::nullopt, true);
  unguard();
  // Lost answers outweigh every other end: the caller's note scrolled away.
  if (const auto& lost = answers.first_lost()) {
    std::fprintf(stderr, "vantrel play: %s: answers could not be written: %s\n", lost->path.c_str(),
                 console::reason_words(lost->error).c_str());
    return kPlayAnswersLost;
  }
  return end.reason == EndReason::kQuit && !stopped ? kPlayFinished : kPlayCutOff;
}

}  // namespace vantrel::app
