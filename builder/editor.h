// `vantrel edit`: an existing script changed line by line with the
// builder's own forms, every confirmed change on disk at once.
//
// The editor holds the script as a Document and the file as an
// EditedScript; each confirmed change goes into the document, the whole
// script onto the disk, and the checker's diagnostics are found again. A
// change the disk refuses is taken back as an undo takes it back (a redo
// tries it again), so that the document is always what the disk holds.
//
// Two faces, one set of actions: on a terminal the lines on the screen and
// their keys (run_edit_screen), with redirected streams the commands typed
// at "Edit?" (run_edit_dialogue). Both end by returning; every other end
// (a break, the end of the input inside a question) leaves as a thrown
// console::ProgramEnd.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "questionnaire/checker.h"
#include "script/document.h"
#include "script/edited_script.h"

namespace vantrel::builder {

// What a check finds in a line, as its mark shows it.
enum class LineMark : std::uint8_t { kClean, kWarning, kError };

class Editor {
 public:
  // name: the script as the operator named it, for the messages.
  Editor(console::Console& c, script::EditedScript& file, std::string name);

  console::Console& console() { return console_; }
  const script::Document& document() const { return document_; }
  const std::string& name() const { return name_; }
  // The line the last action was at (1 in an empty script): the screen's
  // current line, the dialogue's L without a number.
  std::size_t current() const { return current_; }
  void set_current(std::size_t line) { current_ = line; }
  // Whether a confirmed change could not be written in this run.
  bool write_failed() const { return write_failed_; }

  // The questions of line n's form, each offering the line's present value,
  // or of its text where no form knows it (or its form asks nothing); then
  // the line and "CORRECT". The new text, or nothing when not confirmed.
  std::optional<std::string> ask_changed_line(std::size_t n);
  // The options menu, the chosen form and "CORRECT": the new line, or
  // nothing (DONE at the menu, or not confirmed).
  std::optional<std::string> ask_new_line();
  // Line n and "CORRECT": whether it is to go.
  bool ask_delete(std::size_t n);

  // The changes; each writes the script when it changed it and says in one
  // line what became of it.
  std::string change_line(std::size_t n, std::string text);
  std::string insert_line(std::size_t n, std::string text);
  std::string delete_line(std::size_t n);
  std::string move_line(std::size_t from, std::size_t to);
  std::string undo();
  std::string redo();
  // The message for an action the operator did not confirm.
  static std::string not_confirmed();

  // What check finds in line n, and its first diagnostic (null for none).
  LineMark mark(std::size_t n) const;
  const questionnaire::Diagnostic* first_diagnostic(std::size_t n) const;
  const std::vector<questionnaire::Diagnostic>& diagnostics() const {
    return checked().diagnostics;
  }
  // The lines as the check counts them (the end-of-file mark among them).
  std::size_t checked_lines() const { return checked().lines; }

 private:
  enum class Taken { kUndo, kRedo };
  // The document changed (at `line`): the script onto the disk. The
  // message when written, else the change is taken back and the message
  // says why.
  std::string write(std::string written, std::size_t line, Taken back);
  // The confirmation of the editor: the line and "CORRECT"; y or Y confirms.
  bool confirm(std::string_view line);

  console::Console& console_;
  script::EditedScript& file_;
  std::string name_;
  script::Document document_;
  // The check of the script as it stands, made when first asked for after a
  // change: a run of changes with nobody looking checks nothing between.
  const questionnaire::CheckResult& checked() const;
  mutable std::optional<questionnaire::CheckResult> check_;
  std::size_t current_ = 1;
  std::string pipe_suffix_;  // the new Display lines' remembered pipe choice
  bool write_failed_ = false;
};

// One row of the line list, on the screen and in a listing: the current
// line's marker, the number right-aligned in `width`, the check's mark (E
// for an error, W for a warning) and the text as console::shown_text shows it.
std::string list_row(const Editor& editor, std::size_t n, std::size_t width);
// The width of the numbers of a script of `lines` lines (at least 3).
std::size_t number_width(std::size_t lines);

// The redirected face: commands at "Edit?" until Q or the end of the input.
void run_edit_dialogue(Editor& editor);
// The terminal face: the lines on the screen and their keys until Esc or Q.
void run_edit_screen(Editor& editor);

}  // namespace vantrel::builder
