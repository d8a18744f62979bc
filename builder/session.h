// What outlives a screen of the builder, in one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "script/commands.h"
#include "script/form_reader.h"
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

// What the editor's options menu chose for a new line: a command's form,
// the Display form, a line of plain text, or no new line (DONE).
struct NewLine {
  enum class Kind : std::uint8_t { kForm, kDisplay, kText, kNone };
  Kind kind = Kind::kNone;
  script::Word form = script::Word::kAsk;  // kForm
};

// The options menu as the editor asks it for a new line: the builder's box
// and answers, but for its last entry, "[T] Text  [DONE] Back", and no
// hidden answer; "!" draws it afresh.
NewLine ask_new_line_kind(console::Console& c);

// Colour 14 on 0 and a cleared screen: how every form and confirmation begins.
void yellow_clear(console::Console& c);

// One question of a step: its line number for a failure, then line input;
// with present, offering it (console::Offer).
std::string ask(console::Console& c, std::string_view prompt, int line,
                const std::string* present = nullptr);

// The questions of a command's form (every form but Display's) on a cleared
// yellow screen, with the form's echo; the line the answers write. With
// present (the answers that wrote a line), each question offers its own.
std::string ask_command_form(console::Console& c, script::Word command,
                             const std::vector<std::string>* present = nullptr);

// The Display form's text and pipe questions, on the screen as it stands;
// the pipe answer sets pipe_suffix, and the text comes back. With present,
// the text offers its own and the pipe question "Y" or "N" as the line has.
std::string ask_display_text(console::Console& c, std::string& pipe_suffix,
                             const script::FormAnswers* present = nullptr);

// Whether the answer is the letter, in either case.
bool answer_is(std::string_view answer, char letter);

// A file step's outcome: a failure ends the run with its report, at the
// line of the running step.
void check(const console::Console& c, script::FileResult result);

}  // namespace vantrel::builder
