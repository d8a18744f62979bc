/*
 * Asks for, confirms and applies changes to one line of a script, and builds the rows that list
 * it. The ask functions return the text to write, or nothing, and leave the document alone. The
 * change functions then alter the document and hand over to write, which puts the whole script on
 * disk or reverses the step. Diagnostics are computed from the document's bytes on demand and
 * dropped after a successful write.
 */
#include "builder/editor.h"

#include <algorithm>
#include <filesystem>

#include "builder/session.h"
#include "console/line_input.h"
#include "console/reason_words.h"
#include "console/shown_text.h"
#include "script/form_reader.h"
#include "script/line_forms.h"

namespace vantrel::builder {
namespace {

using questionnaire::Diagnostic;
using questionnaire::Severity;
using script::Word;

// The editor's own steps, for a failure report; the forms keep the builder's.
constexpr int kLineText = 9030;
constexpr int kLineConfirm = 9040;

std::string line_word(std::size_t n) {
  return "Line " + std::to_string(n);
}

// Ordering for std::lower_bound, which needs the diagnostics in ascending line order; mark and
// first_diagnostic both search with it.
bool before(const Diagnostic& d, std::size_t line) {
  return d.line < line;
}

}  // namespace

// Digits of the largest number, but no fewer than 3: 42 lines give 3, 1000 lines give 4.
std::size_t number_width(std::size_t lines) {
  return std::max<std::size_t>(3, std::to_string(lines).size());
}

std::string list_row(const Editor& editor, std::size_t n, std::size_t width) {
  std::string row(1, n == editor.current() ? '\x10' : ' ');
  const std::string number = std::to_string(n);
  row.append(width > number.size() ? width - number.size() : 0, ' ');
  row += number;
  row += ' ';
  switch (editor.mark(n)) {
    case LineMark::kError:
      row += 'E';
      break;
    case LineMark::kWarning:
      row += 'W';
      break;
    case LineMark::kClean:
      row += ' ';
      break;
  }
  row += ' ';
  row += console::shown_text(editor.document().line(n).text);
  return row;
}

Editor::Editor(console::Console& c, script::EditedScript& file, std::string name)
    : console_(c), file_(file), name_(std::move(name)), document_(file.original()) {}

// Fills check_ if it is empty and returns a reference into it, which lasts only until the next
// successful write.
const questionnaire::CheckResult& Editor::checked() const {
  if (!check_) check_ = questionnaire::check_script(document_.bytes());
  return *check_;
}

// Walks the diagnostics that share line n. An error settles the result at once; a warning only
// stands if no error follows it on the same line.
LineMark Editor::mark(std::size_t n) const {
  const std::vector<Diagnostic>& diagnostics = checked().diagnostics;
  auto at = std::lower_bound(diagnostics.begin(), diagnostics.end(), n, before);
  LineMark found = LineMark::kClean;
  for (; at != diagnostics.end() && at->line == n; ++at) {
    if (at->severity == Severity::kError) return LineMark::kError;
    found = LineMark::kWarning;
  }
  return found;
}

// The search may stop at a later line's diagnostic when line n has none, hence the test for
// equality. The pointer refers into check_ and dangles once write resets it.
const Diagnostic* Editor::first_diagnostic(std::size_t n) const {
  const std::vector<Diagnostic>& diagnostics = checked().diagnostics;
  const auto at = std::lower_bound(diagnostics.begin(), diagnostics.end(), n, before);
  return at != diagnostics.end() && at->line == n ? &*at : nullptr;
}

bool Editor::confirm(std::string_view line) {
  console_.begin_step(kLineConfirm);
  yellow_clear(console_);
  console_.print("", true);
  console_.print(console::shown_text(line), true);
  console_.print("", true);
  return answer_is(ask(console_, "CORRECT", kLineConfirm), 'y');
}

namespace {

// A line as plain text: one line input of the whole line, offering the
// present text when there is one.
std::string ask_text(console::Console& c, const std::string* present) {
  c.begin_step(kLineText);
  yellow_clear(c);
  console::Offer offer;
  offer.whole_line = true;
  if (present) offer.present = *present;
  return console::line_input(c, "Text", offer);
}

}  // namespace

std::optional<std::string> Editor::ask_changed_line(std::size_t n) {
  const std::string& present = document_.line(n).text;
  const std::optional<script::FormAnswers> form = script::read_form_line(present);
  std::string text;
  if (form && form->command == Word::kDisplay) {
    console_.begin_step(kLineText);
    yellow_clear(console_);
    // A copy, so that changing an existing line does not alter the pipe choice remembered for new
    // lines.
    std::string pipe = form->pipe_suffix;
    const std::string shown = ask_display_text(console_, pipe, &*form);
    text = script::command_line(Word::kDisplay, {shown}, pipe);
  } else if (form && !script::line_form(form->command)->asked().empty()) {
    text = ask_command_form(console_, form->command, &form->answers);
  } else {
    // A line no form knows, and one whose form asks nothing (it could only
    // write the same line again), is changed as text.
    text = ask_text(console_, &present);
  }
  if (!confirm(text)) return std::nullopt;
  return text;
}

std::optional<std::string> Editor::ask_new_line() {
  const NewLine chosen = ask_new_line_kind(console_);
  std::string text;
  switch (chosen.kind) {
    case NewLine::Kind::kNone:
      return std::nullopt;
    case NewLine::Kind::kText:
      text = ask_text(console_, nullptr);
      break;
    case NewLine::Kind::kDisplay: {
      console_.begin_step(kLineText);
      yellow_clear(console_);
      // Passes the member itself: the answer becomes the remembered choice even if the line is
      // then not confirmed.
      const std::string shown = ask_display_text(console_, pipe_suffix_);
      text = script::command_line(Word::kDisplay, {shown}, pipe_suffix_);
      break;
    }
    case NewLine::Kind::kForm:
      text = ask_command_form(console_, chosen.form);
      break;
  }
  if (!confirm(text)) return std::nullopt;
  return text;
}

bool Editor::ask_delete(std::size_t n) {
  return confirm(document_.line(n).text);
}

std::string Editor::not_confirmed() {
  return "Not confirmed: nothing written.";
}

// Expects the document to be changed already. The argument back names the step that reverses that
// change: undo after an edit or a redo, redo after an undo.
std::string Editor::write(std::string written, std::size_t line, Taken back) {
  const std::string bytes = document_.bytes();
  // Read before replace, because afterwards it could no longer tell whether this write was the
  // first to leave a backup.
  const bool first = !file_.backed_up();
  if (const std::optional<script::ReplaceFailure> failure = file_.replace(bytes)) {
    write_failed_ = true;
    // The document is made what the disk holds again.
    const std::optional<std::size_t> shown =
        back == Taken::kUndo ? document_.undo() : document_.redo();
    // Goes to the line the reversal reports, or stays put if it reports none. A check already made
    // is kept, since the document is back to the text it was made from.
    current_ = shown.value_or(current_);
    const std::string reason = console::reason_words(failure->error);
    if (failure->in_backup) {
      return "Not written: the backup " +
             std::filesystem::path(file_.backup_path()).filename().string() +
             " could not be written (" + reason + "); the script is as it was.";
    }
    return "Not written (" + reason + "): the script is as it was.";
  }
  check_.reset();
  current_ = line;
  if (first) {
    written += " The script as it was is kept as " +
               std::filesystem::path(file_.backup_path()).filename().string() + ".";
  }
  return written;
}

std::string Editor::change_line(std::size_t n, std::string text) {
  current_ = n;
  if (!document_.replace(n, std::move(text)))
    return line_word(n) + " is as it was: nothing written.";
  return write(line_word(n) + " changed.", n, Taken::kUndo);
}

std::string Editor::insert_line(std::size_t n, std::string text) {
  if (!document_.insert(n, std::move(text))) return not_confirmed();
  return write(line_word(n) + " inserted.", n, Taken::kUndo);
}

std::string Editor::delete_line(std::size_t n) {
  if (!document_.erase(n)) return not_confirmed();
  const std::size_t shown = std::max<std::size_t>(std::min(n, document_.size()), 1);
  return write(line_word(n) + " deleted.", shown, Taken::kUndo);
}

std::string Editor::move_line(std::size_t from, std::size_t to) {
  if (!document_.move(from, to)) {
    current_ = from;
    return "Moving line " + std::to_string(from) + " to " + std::to_string(to) +
           " changes nothing: nothing written.";
  }
  return write(line_word(from) + " moved to " + std::to_string(to) + ".", to, Taken::kUndo);
}

// The document steps back first and the result is then written like an edit; if the disk refuses
// it, kRedo steps forward again.
std::string Editor::undo() {
  const std::optional<std::size_t> shown = document_.undo();
  if (!shown) return "Nothing to undo.";
  return write("Undone: the change at line " + std::to_string(*shown) + ".", *shown, Taken::kRedo);
}

std::string Editor::redo() {
  const std::optional<std::size_t> shown = document_.redo();
  if (!shown) return "Nothing to redo.";
  return write("Redone: the change at line " + std::to_string(*shown) + ".", *shown, Taken::kUndo);
}

}  // namespace vantrel::builder
