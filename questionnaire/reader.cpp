#include "questionnaire/reader.h"

namespace vantrel::questionnaire {
namespace {

constexpr char kEndOfFileMark = 26;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim_front(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  return text.substr(i);
}

std::string_view trim(std::string_view text) {
  text = trim_front(text);
  std::size_t n = text.size();
  while (n > 0 && is_blank(text[n - 1])) --n;
  return text.substr(0, n);
}

// The first word of text (which starts with no blank), and what follows it.
std::string_view first_word(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && !is_blank(text[n])) ++n;
  return text.substr(0, n);
}

void add_parameter(ScriptLine& command, std::string_view parameter) {
  if (command.parameter_count < kMaxParameters)
    command.parameters[command.parameter_count] = parameter;
  ++command.parameter_count;
}

// Blank-separated parameters; a quoted one runs to its closing quote.
void split_parameters(ScriptLine& command, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    if (i == text.size()) break;
    const std::size_t start = i;
    if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      i = close == std::string_view::npos ? text.size() : close + 1;
    } else {
      while (i < text.size() && !is_blank(text[i])) ++i;
    }
    add_parameter(command, text.substr(start, i - start));
  }
}

bool is_operator_char(char c) {
  return c == '=' || c == '<' || c == '>';
}

// IF's variable, operator and value, kept as parameters 0, 1 and 2 even when
// one is missing; blanks between them are optional.
void split_condition(ScriptLine& command, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && !is_blank(text[i]) && !is_operator_char(text[i])) ++i;
  command.parameters[0] = text.substr(0, i);
  command.parameter_count = i > 0 ? 1 : 0;
  text = trim_front(text.substr(i));
  if (text.empty()) return;
  i = 0;
  while (i < text.size() && is_operator_char(text[i])) ++i;
  // A worded operator (another dialect's IN, NIN) or a stray word.
  if (i == 0) i = first_word(text).size();
  command.parameters[1] = text.substr(0, i);
  command.parameter_count = 2;
  text = trim_front(text.substr(i));
  if (text.empty()) return;
  command.parameters[2] = text;
  command.parameter_count = 3;
}

}  // namespace

ScriptLine read_line(std::string_view text, std::size_t line) {
  ScriptLine command;
  command.line = line;
  command.length = text.size();
  const std::string_view body = trim(text);
  const std::size_t indent = trim_front(text).data() - text.data();
  command.tab_indented = text.substr(0, indent).find('\t') != std::string_view::npos;
  if (body.empty()) return command;
  if (body.front() == ';') {
    command.word = Word::kComment;
    command.rest = body.substr(1);
    return command;
  }
  if (body.front() == ':') {
    command.word = Word::kLabel;
    command.rest = first_word(trim_front(body.substr(1)));
    return command;
  }
  command.name = first_word(body);
  command.word = script::find_word(command.name);
  command.rest = trim_front(body.substr(command.name.size()));
  if (command.word == Word::kIf) {
    split_condition(command, command.rest);
  } else {
    split_parameters(command, command.rest);
  }
  return command;
}

std::optional<ScriptLine> Reader::next() {
  if (offset_ >= bytes_.size()) return std::nullopt;
  const std::size_t end = bytes_.find('\n', offset_);
  std::string_view text = end == std::string_view::npos ? bytes_.substr(offset_)
                                                        : bytes_.substr(offset_, end - offset_);
  offset_ = end == std::string_view::npos ? bytes_.size() : end + 1;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  ++line_;
  if (offset_ == bytes_.size() && text.size() == 1 && text.front() == kEndOfFileMark) {
    ScriptLine mark;
    mark.line = line_;
    mark.length = 1;
    return mark;
  }
  return read_line(text, line_);
}

}  // namespace vantrel::questionnaire
