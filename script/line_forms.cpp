#include "script/line_forms.h"

namespace vantrel::script {

namespace {

using script::Layout;
using script::LineForm;
using script::Word;

// The answer at index i; forms always pass all of theirs, so a short list is
// only ever a caller's slip and reads as empty answers.
std::string_view answer(const std::vector<std::string>& answers, std::size_t i) {
  return i < answers.size() ? std::string_view(answers[i]) : std::string_view();
}

std::string join(std::initializer_list<std::string_view> pieces) {
  std::string line;
  for (std::string_view piece : pieces) line += piece;
  return line;
}

}  // namespace

std::string_view command_prefix(Word command) {
  const LineForm* form = script::line_form(command);
  return form ? form->written : std::string_view();
}

std::string command_line(Word command, const std::vector<std::string>& answers,
                         std::string_view pipe_suffix) {
  const LineForm* form = script::line_form(command);
  if (!form) return {};
  const std::string_view prefix = form->written;
  const std::string_view a = answer(answers, 0);
  const std::string_view b = answer(answers, 1);
  switch (form->layout) {
    case Layout::kPair:
      return join({prefix, a, " ", b});
    case Layout::kQuoted:
      return join({prefix, "\"", a, pipe_suffix, "\""});
    case Layout::kCondition:
      return join({prefix, a, "=\"", b, "\""});
    case Layout::kFlag:
      return join({prefix, a, b, " ", answer(answers, 2)});
    case Layout::kOne:
      return join({prefix, a});
    case Layout::kWordOnly:
      return std::string(prefix);
  }
  return std::string(prefix);
}

// The header and the starting colours are lines of the ClearScreen,
// ChangeColor and Display forms.
std::array<std::string, 3> script_header() {
  return {command_line(Word::kClearScreen, {}), command_line(Word::kChangeColor, {"10", "0"}),
          command_line(Word::kDisplay, {std::string(kCreditText)}, "|")};
}

std::string starting_color_line(std::string_view foreground, std::string_view background) {
  return command_line(Word::kChangeColor, {std::string(foreground), std::string(background)});
}

}  // namespace vantrel::script
