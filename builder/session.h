// What outlives a screen of the builder, in one place.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "script/commands.h"
#include "script/line_forms.h"
#include "script/script_file.h"

namespace vantrel::builder {

// The screens and steps of the builder. Each runs and names the next; none
// calls another, so nothing grows however long a session runs.
enum class Step {
  kStart,     // the function-key label line off, once
  kTitle,     // title screen and its key wait
  kNaming,    // the file-name question
  kCreation,  // the script made, its header and starting colours written
  kOptionsMenu,
  kCommandForm,  // the form of Session::form
  kDisplayForm,
  kConfirmation,
  kAppend,
  kClosingMenu,
  kQuit,
  kRedo,
  kEnd,  // the quit is done: the builder returns
};

struct Session {
  Session(console::Console& console_in_use, script::ScriptFile& script_file)
      : console(console_in_use), file(script_file) {}

  console::Console& console;
  script::ScriptFile& file;
  std::string script_name;                 // the typed name with ".Q-A"
  std::string pending_line;                // the line last built; survives confirmations and redos
  std::string pipe_suffix;                 // "|" or empty: the Display form's remembered choice
  script::Word form = script::Word::kAsk;  // the form the menu chose
};

// Runs the builder from program start. It returns after the quit; every
// other end leaves it as a thrown console::ProgramEnd.
void run_builder(Session& session);

// One step each; each returns the step that follows.
Step run_start(Session& s);
Step run_title(Session& s);
Step run_naming(Session& s);
Step run_creation(Session& s);
Step run_options_menu(Session& s);
Step run_command_form(Session& s);
Step run_display_form(Session& s);
Step run_confirmation(Session& s);
Step run_append(Session& s);
Step run_closing_menu(Session& s);
Step run_quit(Session& s);
Step run_redo(Session& s);

// Colour 14 on 0 and a cleared screen: how every form and confirmation begins.
void yellow_clear(console::Console& c);

// One question of a step: its line number for a failure, then line input.
std::string ask(console::Console& c, std::string_view prompt, int line);

// Whether the answer is the letter, in either case.
bool answer_is(std::string_view answer, char letter);

// A file step's outcome: a failure ends the run with its report, at the
// line of the running step.
void check(const console::Console& c, script::FileResult result);

}  // namespace vantrel::builder
