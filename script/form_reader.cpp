#include "script/form_reader.h"

#include <algorithm>

#include "console/line_editor.h"

namespace vantrel::script {
namespace {

using script::Layout;
using script::LineForm;

constexpr char kPipe = '|';

bool is_answer(std::string_view text) {
  return text.size() <= console::LineEditor::kMaxLength &&
         std::all_of(text.begin(), text.end(), console::LineEditor::holds);
}

// The pieces behind the written word, split as the layout joined them, or
// nothing when they are not in place. Which answer holds what is checked
// after: where the layout alone cannot tell the pieces apart, the kinds can
// (Ask's two numbers hold no blank, IF's variable no "=").
std::optional<FormAnswers> split(const LineForm& form, std::string_view rest) {
  FormAnswers read;
  auto add = [&read](std::string_view answer) { read.answers.emplace_back(answer); };
  switch (form.layout) {
    case Layout::kWordOnly:
      if (!rest.empty()) return std::nullopt;
      break;
    case Layout::kOne:
      add(rest);
      break;
    case Layout::kPair: {
      const std::size_t blank = rest.find(' ');
      if (blank == std::string_view::npos) return std::nullopt;
      add(rest.substr(0, blank));
      add(rest.substr(blank + 1));
      break;
    }
    case Layout::kQuoted: {
      if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return std::nullopt;
      std::string_view text = rest.substr(1, rest.size() - 2);
      if (!text.empty() && text.back() == kPipe) {
        read.pipe_suffix = std::string(1, kPipe);
        text.remove_suffix(1);
      }
      add(text);
      break;
    }
    case Layout::kCondition: {
      const std::size_t equals = rest.find("=\"");
      if (equals == std::string_view::npos || rest.size() < equals + 3 || rest.back() != '"')
        return std::nullopt;
      add(rest.substr(0, equals));
      add(rest.substr(equals + 2, rest.size() - equals - 3));
      break;
    }
    case Layout::kFlag:
      // The letter and the number are one character each when they are a flag.
      if (rest.size() < 3 || rest[2] != ' ') return std::nullopt;
      add(rest.substr(0, 1));
      add(rest.substr(1, 1));
      add(rest.substr(3));
      break;
  }
  return read;
}

// Whether text has the shape of a value of the kind, whatever its range:
// the digits of a number, one letter for a flag's set and one digit for its
// number, a word for its state. A value out of range still reads back into
// its form, which is where an operator puts it right.
bool has_shape(script::Kind kind, std::string_view text) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  switch (kind) {
    case script::Kind::kVariable:
    case script::Kind::kAskLength:
    case script::Kind::kSecurityLevel:
    case script::Kind::kForeground:
    case script::Kind::kBackground:
      return script::read_number(text).has_value();
    case script::Kind::kFlagLetter:
      return text.size() == 1 && letter(text[0]);
    case script::Kind::kFlagNumber:
      return text.size() == 1 && text[0] >= '0' && text[0] <= '9';
    case script::Kind::kFlagState:
      return !text.empty() && text.find(' ') == std::string_view::npos;
    case script::Kind::kText:
      return true;
  }
  return false;
}

bool answers_fit(const LineForm& form, const FormAnswers& read) {
  const auto questions = form.asked();
  if (read.answers.size() != questions.size()) return false;
  for (std::size_t i = 0; i < questions.size(); ++i)
    if (!is_answer(read.answers[i]) || !has_shape(questions[i].kind, read.answers[i])) return false;
  return true;
}

}  // namespace

std::optional<FormAnswers> read_form_line(std::string_view line) {
  for (const script::CommandEntry& command : script::commands()) {
    if (!command.form || !line.starts_with(command.form->written)) continue;
    std::optional<FormAnswers> read =
        split(*command.form, line.substr(command.form->written.size()));
    if (!read || !answers_fit(*command.form, *read)) continue;
    read->command = command.word;
    return read;
  }
  return std::nullopt;
}

}  // namespace vantrel::script
