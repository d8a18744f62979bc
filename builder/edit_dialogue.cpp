// The editor with redirected streams: a command at "Edit?", its questions,
// one line of what became of it, and "Edit?" again.
#include <string>
#include <variant>

#include "builder/edit_command.h"
#include "builder/editor.h"
#include "builder/session.h"
#include "console/program_end.h"
#include "console/shown_text.h"

namespace vantrel::builder {
namespace {

constexpr int kLinePrompt = 9010;
constexpr int kLineShow = 9020;
// A screen of lines: the terminal face's rows of lines.
constexpr std::size_t kListRows = 23;

std::string lines_text(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " line" : " lines");
}

// The command line, or nothing when the input ended at the prompt.
std::optional<std::string> ask_command(console::Console& c) {
  try {
    return ask(c, "Edit", kLinePrompt);
  } catch (const console::ProgramEnd& end) {
    // The end of the input at the prompt is the end of the dialogue.
    if (end.reason == console::EndReason::kFailure &&
        end.failure == console::Failure::kInputPastEnd)
      return std::nullopt;
    // Other ends go on to the caller. So does input that runs out inside a command's own
    // questions, since this handler covers only the prompt.
    throw;
  }
}

std::string refusal(const EditCommandError& error, std::size_t lines) {
  if (error.kind == EditCommandError::Kind::kNotACommand)
    return "Not a command: E n, I n, D n, M n m, U, R, L [n], C or Q.";
  return "There is no line " + std::to_string(error.line) + ": the script has " +
         lines_text(lines) + ".";
}

// The start must be a line of the script unless the script is empty, a case answered before the
// start is used. A list from 20 in a script of 30 lines ends at 30, since 20 + 23 - 1 = 42 is past
// the last line.
void list(Editor& editor, std::size_t from) {
  console::Console& c = editor.console();
  const std::size_t lines = editor.document().size();
  if (lines == 0) {
    c.print("The script has no lines.", true);
    return;
  }
  // The first line listed becomes the current one, so a bare L given next starts at the same
  // place, not at the following screen.
  editor.set_current(from);
  const std::size_t last = std::min(lines, from + kListRows - 1);
  // The width comes from the script's whole length, not the last line shown, so the rows keep the
  // same columns from one screen to the next.
  const std::size_t width = number_width(lines);
  for (std::size_t n = from; n <= last; ++n) c.print(list_row(editor, n, width), true, false);
  c.print("Lines " + std::to_string(from) + " to " + std::to_string(last) + " of " +
              std::to_string(lines) + ".",
          true);
}

// Tallies errors and warnings while printing them, so the summary after the loop gives totals that
// match the rows above it.
void print_check(Editor& editor) {
  console::Console& c = editor.console();
  std::size_t errors = 0;
  std::size_t warnings = 0;
  for (const questionnaire::Diagnostic& d : editor.diagnostics()) {
    (d.severity == questionnaire::Severity::kError ? errors : warnings) += 1;
    c.print(questionnaire::diagnostic_text(editor.name(), d), true, false);
  }
  c.print(questionnaire::summary_text(editor.name(), errors, warnings, editor.checked_lines()),
          true, false);
}

// Runs one command; false for Q.
bool run_command(Editor& editor, const EditCommand& command) {
  console::Console& c = editor.console();
  const auto say = [&c](const std::string& message) { c.print(message, true, false); };
  const auto show_line = [&](std::size_t n) {
    c.begin_step(kLineShow);
    say("Line " + std::to_string(n) + ": " + console::shown_text(editor.document().line(n).text));
  };
  switch (command.action) {
    case EditAction::kEdit: {
      show_line(command.line);
      const std::optional<std::string> text = editor.ask_changed_line(command.line);
      // An empty optional means the change was not confirmed; the editor is then not told to
      // change anything and only the notice is printed.
      say(text ? editor.change_line(command.line, *text) : Editor::not_confirmed());
      break;
    }
    case EditAction::kInsert: {
      const std::optional<std::string> text = editor.ask_new_line();
      say(text ? editor.insert_line(command.line, *text) : Editor::not_confirmed());
      break;
    }
    case EditAction::kDelete:
      say(editor.ask_delete(command.line) ? editor.delete_line(command.line)
                                          : Editor::not_confirmed());
      break;
    case EditAction::kMove:
      say(editor.move_line(command.line, command.to));
      break;
    case EditAction::kUndo:
      say(editor.undo());
      break;
    case EditAction::kRedo:
      say(editor.redo());
      break;
    case EditAction::kList:
      // A line of 0 means L came without a number. The current line may stand one past the last,
      // so it is held to the last: 11 in a script of 10 lines gives 10. With no lines the maximum
      // keeps it at 1, and the list prints its notice.
      list(editor,
           command.line != 0
               ? command.line
               : std::min(editor.current(), std::max<std::size_t>(editor.document().size(), 1)));
      break;
    case EditAction::kCheck:
      print_check(editor);
      break;
    case EditAction::kQuit:
      return false;
  }
  return true;
}

}  // namespace

void run_edit_dialogue(Editor& editor) {
  console::Console& c = editor.console();
  c.begin_step(kLinePrompt);
  c.print(editor.name() + ": " + lines_text(editor.document().size()) + ".", true, false);
  c.print(
      "Commands: E n edit, I n insert, D n delete, M n m move, U undo, R redo, L [n] list, "
      "C check, Q quit.",
      true, false);
  for (;;) {
    const std::optional<std::string> typed = ask_command(c);
    if (!typed) return;
    // The size is read afresh each turn because commands change it: after D 10 in a script of 10
    // lines, E 10 is refused.
    const EditCommandResult read = read_edit_command(*typed, editor.document().size());
    if (const auto* error = std::get_if<EditCommandError>(&read)) {
      c.print(refusal(*error, editor.document().size()), true, false);
      continue;
    }
    if (!run_command(editor, std::get<EditCommand>(read))) return;
  }
}

}  // namespace vantrel::builder
