/*
 * Drives the builder as a loop over steps, each returning the one to run next, and holds the small
 * helpers the steps share. What one step leaves for another travels in the Session. The line
 * number given to begin_step is what check later reports on a failure.
 */
#include "builder/session.h"
#include "console/console.h"
#include "console/line_input.h"
#include "console/program_end.h"

namespace vantrel::builder {

std::string ask(console::Console& c, std::string_view prompt, int line,
                const std::string* present) {
  c.begin_step(line);
  if (present) return console::line_input(c, prompt, console::Offer{*present});
  return console::line_input(c, prompt);
}

// Derives both cases from the letter, so callers may pass either: 'q' gives 'Q' and 'q'. The
// answer must be exactly one character, so an empty one or "yes" does not match.
bool answer_is(std::string_view answer, char letter) {
  const char upper =
      static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
  const char lower =
      static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter);
  return answer.size() == 1 && (answer[0] == upper || answer[0] == lower);
}

void yellow_clear(console::Console& c) {
  c.set_color(14, 0);
  c.clear_screen();
}

// A result that holds a value is the failure. The throw keeps the caller from going on, so
// run_quit says its farewell only after the file has closed.
void check(const console::Console& c, script::FileResult result) {
  if (result) throw console::ProgramEnd{console::EndReason::kFailure, *result, c.current_line()};
}

void run_builder(Session& session) {
  Step step = Step::kStart;
  for (;;) {
    switch (step) {
      case Step::kEnd:
        return;
      case Step::kStart:
        step = run_start(session);
        break;
      case Step::kTitle:
        step = run_title(session);
        break;
      case Step::kNaming:
        step = run_naming(session);
        break;
      case Step::kCreation:
        step = run_creation(session);
        break;
      case Step::kOptionsMenu:
        step = run_options_menu(session);
        break;
      case Step::kCommandForm:
        step = run_command_form(session);
        break;
      case Step::kDisplayForm:
        step = run_display_form(session);
        break;
      case Step::kConfirmation:
        step = run_confirmation(session);
        break;
      case Step::kAppend:
        step = run_append(session);
        break;
      case Step::kClosingMenu:
        step = run_closing_menu(session);
        break;
      case Step::kQuit:
        step = run_quit(session);
        break;
      case Step::kRedo:
        step = run_redo(session);
        break;
    }
  }
}

}  // namespace vantrel::builder
