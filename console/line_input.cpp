#include "console/line_input.h"

#include "console/answer_scan.h"
#include "console/console.h"
#include "console/line_editor.h"
#include "console/shown_text.h"

namespace vantrel::console {

namespace {

// Where the edit line stands on the screen: its start, followed through
// scrolls of the text window.
class EditField {
 public:
  explicit EditField(TextScreen& screen)
      : screen_(screen), row_(screen.row()), col_(screen.col()), scrolls_(screen.scroll_count()) {}

  // Shows the line again from index `from`, blanking what it no longer covers.
  void redraw(const std::string& line, std::size_t from, std::size_t old_length) {
    const std::size_t end = std::max(line.size(), old_length);
    if (from >= end) return;
    place(from);
    for (std::size_t i = from; i < end; ++i)
      screen_.put_glyph(i < line.size() ? static_cast<std::uint8_t>(line[i]) : ' ');
  }

  // Puts the screen's cursor on index i; a cursor that would stand below the
  // text window scrolls it.
  void place(std::size_t i) {
    for (;;) {
      const long offset = static_cast<long>(col_ - 1) + static_cast<long>(i);
      const long row = row_ - static_cast<long>(screen_.scroll_count() - scrolls_) + offset / kCols;
      const int col = static_cast<int>(offset % kCols) + 1;
      if (row <= kWindowRows) {
        if (row >= 1) screen_.move_to(static_cast<int>(row), col);
        return;
      }
      screen_.move_to(kWindowRows, 1);
      screen_.line_break();
    }
  }

 private:
  TextScreen& screen_;
  int row_;
  int col_;
  unsigned long scrolls_;
};

CursorShape shape_for(EditMode mode) {
  return mode == EditMode::kInsert ? CursorShape::kBlock : CursorShape::kUnderline;
}

// Edits one line on the screen (if there is one) until Enter, starting
// with `typed` on it.
std::string edit_line(Console& c, std::string_view typed = {}) {
  TextScreen* screen = c.screen();
  // "? " that ended in the last column puts the field on the next row.
  if (screen && c.stdout_is_console() && screen->col() == kPendingWrap) screen->line_break();
  std::optional<EditField> field;
  if (screen) field.emplace(*screen);
  LineEditor editor(typed);
  if (field && !editor.line().empty()) {
    field->redraw(editor.line(), 0, 0);
    field->place(editor.cursor());
  }
  for (;;) {
    if (screen) screen->set_cursor_shape(shape_for(editor.mode()));
    Key key;
    if (c.next_line_key(key) == Console::Read::kEndOfInput) {
      if (screen) screen->set_cursor_shape(CursorShape::kHidden);
      throw ProgramEnd{EndReason::kFailure, Failure::kInputPastEnd, c.current_line()};
    }
    const std::size_t old_length = editor.line().size();
    const EditResult result = editor.apply(key);
    switch (result.effect) {
      case EditEffect::kChanged:
        if (field) field->redraw(editor.line(), result.changed_from, old_length);
        break;
      case EditEffect::kBeep:
        if (screen) screen->ring_bell();
        break;
      case EditEffect::kToggleFunctionKeys:
        if (screen) screen->set_function_keys(!screen->function_keys_shown());
        break;
      case EditEffect::kBreak:
        if (field) field->place(editor.line().size());
        if (screen) screen->set_cursor_shape(CursorShape::kHidden);
        throw ProgramEnd{EndReason::kBreak, std::nullopt, c.current_line()};
      case EditEffect::kAccept:
      case EditEffect::kNone:
        break;
    }
    if (field) field->place(editor.cursor());
    if (result.effect == EditEffect::kAccept) break;
  }
  if (screen) {
    screen->set_cursor_shape(CursorShape::kHidden);
    // The line end goes from where the cursor stood when Enter was pressed.
    screen->line_break();
  }
  return editor.take_line();
}

constexpr std::string_view kEmptyAnswer = "\"\"";

}  // namespace

std::string offered_line(std::string_view present, bool whole_line) {
  if (whole_line) return LineEditor(present).line();
  const std::optional<std::string> read = scan_answer(present);
  if (read && *read == present) return LineEditor(present).line();
  // Quotes keep blanks at the ends and commas; a text that holds a quote
  // besides cannot be typed as one answer, and Enter keeps it only as offered.
  if (present.find('"') == std::string_view::npos)
    return LineEditor("\"" + std::string(present) + "\"").line();
  return LineEditor(present).line();
}

std::string line_input(Console& c, std::string_view prompt, const Offer& offer) {
  const bool on_screen = c.stdin_is_console() && c.screen() != nullptr;
  const bool offered = offer.present.has_value();
  const std::string_view present = offered ? *offer.present : std::string_view();
  const std::string typed = offered && on_screen ? offered_line(present, offer.whole_line) : "";
  std::string shown_prompt(prompt);
  if (offered && !on_screen) {
    if (!shown_prompt.empty()) shown_prompt += ' ';
    shown_prompt += '[';
    shown_prompt += shown_text(present);
    shown_prompt += ']';
  }
  for (;;) {
    c.print_prompt(shown_prompt);
    std::string line = edit_line(c, typed);
    c.echo_answer(line);
    if (offered && line == typed) return std::string(present);
    if (line == kEmptyAnswer) return std::string();
    if (offer.whole_line) return line;
    if (std::optional<std::string> answer = scan_answer(std::move(line))) return std::move(*answer);
    c.print("", true, false);
    c.print("Redo from start", true, false);
  }
}

std::string line_input(Console& c, std::string_view prompt) {
  for (;;) {
    // The prompt wraps where it reaches the edge; it is never moved whole.
    // "?" and " " are prints of their own, each under the fit rule.
    c.print_prompt(prompt);
    std::string line = edit_line(c);
    c.echo_answer(line);
    if (std::optional<std::string> answer = scan_answer(std::move(line))) return std::move(*answer);
    c.print("", true, false);
    c.print("Redo from start", true, false);
  }
}

}  // namespace vantrel::console
